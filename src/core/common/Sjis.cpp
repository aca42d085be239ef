#include "core/common/Sjis.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace quendaris {
namespace {

// One converter per direction, reset before each use. iconv descriptors are
// not thread-safe, and the program converts on one thread, but the lock keeps
// the tests and the terminal companion honest too.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from))
    {
        if (cd_ == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error(std::string("iconv_open ") + from + " -> " + to);
    }
    ~Converter() { iconv_close(cd_); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts as much as possible; on an unconvertible sequence calls onBad(out, in, left),
    // which returns false to give up.
    template <class OnBad>
    bool Run(std::string_view input, std::string& out, OnBad onBad)
    {
        std::lock_guard lock(mutex_);
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char* in = const_cast<char*>(input.data());
        size_t inLeft = input.size();
        char buf[4096];
        while (inLeft > 0) {
            char* o = buf;
            size_t oLeft = sizeof buf;
            size_t r = iconv(cd_, &in, &inLeft, &o, &oLeft);
            out.append(buf, size_t(o - buf));
            if (r != size_t(-1)) continue;
            if (errno == E2BIG) continue;
            if (!onBad(out, in, inLeft)) return false;
        }
        char* o = buf;
        size_t oLeft = sizeof buf;
        iconv(cd_, nullptr, nullptr, &o, &oLeft);
        out.append(buf, size_t(o - buf));
        return true;
    }

    // Runs f(descriptor) alone, for callers that convert piece by piece.
    template <class F>
    void Use(F f)
    {
        std::lock_guard lock(mutex_);
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        f(cd_);
    }

private:
    iconv_t cd_;
    std::mutex mutex_;
};

Converter& ToCp932()
{
    static Converter c("CP932", "UTF-8");
    return c;
}

Converter& FromCp932()
{
    static Converter c("UTF-8", "CP932");
    return c;
}

// Length of the UTF-8 sequence starting with byte b (1 for a stray byte).
size_t Utf8Length(unsigned char b)
{
    if (b >= 0xF0) return 4;
    if (b >= 0xE0) return 3;
    if (b >= 0xC0) return 2;
    return 1;
}

}  // namespace

std::string Sj(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    ToCp932().Run(utf8, out, [](std::string& o, char*& in, size_t& left) {
        size_t n = std::min(left, Utf8Length(static_cast<unsigned char>(*in)));
        o += '?';
        in += n;
        left -= n;
        return true;
    });
    return out;
}

std::optional<std::string> EncodeCp932(std::string_view utf8)
{
    std::string out;
    if (!ToCp932().Run(utf8, out, [](std::string&, char*&, size_t&) { return false; })) return std::nullopt;
    return out;
}

std::string ToUtf8ByIconv(std::string_view cp932)
{
    std::string out;
    out.reserve(cp932.size() * 3 / 2);
    FromCp932().Run(cp932, out, [](std::string& o, char*& in, size_t& left) {
        o += "\xEF\xBF\xBD";  // U+FFFD
        ++in;
        --left;
        return true;
    });
    return out;
}

namespace {

// What iconv makes of every CP932 code, asked once, code by code: a long
// text then converts by looking its codes up, several times faster than
// iconv goes through it, with the same result.
class DecodeTable {
public:
    static const DecodeTable& Get()
    {
        static const DecodeTable table;
        return table;
    }

    void Append(std::string_view cp932, std::string& out) const
    {
        static const Code replacement = {{'\xEF', '\xBF', '\xBD', 0}, 3};
        const auto* in = reinterpret_cast<const unsigned char*>(cp932.data());
        const size_t n = cp932.size();
        char buf[8192];
        size_t used = 0;
        for (size_t i = 0; i < n;) {
            const Code* code = &single_[in[i]];
            size_t step = 1;
            if (const int row = leadRow_[in[i]]; row >= 0) {
                // A lead byte: a whole pair, or U+FFFD for the lead byte alone, as iconv does.
                code = &replacement;
                if (i + 1 < n && pairs_[size_t(row) * 256 + in[i + 1]].length) {
                    code = &pairs_[size_t(row) * 256 + in[i + 1]];
                    step = 2;
                }
            } else if (!code->length) {
                code = &replacement;
            }
            std::memcpy(buf + used, code->bytes, sizeof code->bytes);
            used += code->length;
            if (used > sizeof buf - sizeof code->bytes) {
                out.append(buf, used);
                used = 0;
            }
            i += step;
        }
        out.append(buf, used);
    }

private:
    struct Code {
        char bytes[4];
        unsigned char length;  // 0: no code
    };

    DecodeTable()
    {
        FromCp932().Use([&](iconv_t cd) {
            const auto convert = [&](const unsigned char* bytes, size_t n, Code& code) {
                char* in = const_cast<char*>(reinterpret_cast<const char*>(bytes));
                size_t inLeft = n;
                char* o = code.bytes;
                size_t oLeft = sizeof code.bytes;
                iconv(cd, nullptr, nullptr, nullptr, nullptr);
                const size_t r = iconv(cd, &in, &inLeft, &o, &oLeft);
                const int error = r == size_t(-1) ? errno : 0;
                code.length = error == 0 && inLeft == 0 ? static_cast<unsigned char>(o - code.bytes) : 0;
                return error;
            };
            for (int b = 0; b < 256; ++b) {
                const unsigned char byte = static_cast<unsigned char>(b);
                leadRow_[b] = -1;
                // An incomplete code: the first byte of a pair.
                if (convert(&byte, 1, single_[b]) != EINVAL) continue;
                leadRow_[b] = int(pairs_.size() / 256);
                pairs_.resize(pairs_.size() + 256);
                for (int t = 0; t < 256; ++t) {
                    const unsigned char pair[2] = {byte, static_cast<unsigned char>(t)};
                    convert(pair, 2, pairs_[size_t(leadRow_[b]) * 256 + size_t(t)]);
                }
            }
        });
    }

    Code single_[256] {};
    int leadRow_[256] {};
    std::vector<Code> pairs_;
};

}  // namespace

std::string ToUtf8(std::string_view cp932)
{
    // Below this, asking iconv costs less than building the table once.
    constexpr size_t kTableFrom = 16384;
    if (cp932.size() < kTableFrom) return ToUtf8ByIconv(cp932);
    std::string out;
    out.reserve(cp932.size() * 3 / 2);
    DecodeTable::Get().Append(cp932, out);
    return out;
}

}  // namespace quendaris
