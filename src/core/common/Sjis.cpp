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
    Converter(const char* to, const char* from) : cd_(Open(to, from))
    {
        if (cd_ == reinterpret_cast<iconv_t>(-1)) throw ConverterUnavailable(OpenFailure(errno));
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
    // Loading the converter's module reads files; a signal during that makes
    // iconv_open fail (as EINTR, or as EINVAL when the module did not load),
    // and the next attempt loads it afresh. A converter that is truly missing
    // fails every time.
    static iconv_t Open(const char* to, const char* from)
    {
        iconv_t cd = reinterpret_cast<iconv_t>(-1);
        for (int attempt = 0; attempt < 3 && cd == reinterpret_cast<iconv_t>(-1); ++attempt) cd = iconv_open(to, from);
        return cd;
    }

    static std::string OpenFailure(int error)
    {
        // iconv_open says EINVAL when it knows no such conversion.
        return error == EINVAL ? "this system's iconv has no CP932 converter" : std::strerror(error);
    }

    iconv_t cd_;
    std::mutex mutex_;
};

// Opened at the first use; a failure leaves them unopened, to be tried again.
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

// Whether byte b may follow the lead byte of a sequence at position k (1-3).
bool FitsAfter(unsigned char lead, size_t k, unsigned char b)
{
    if (k == 1) {
        // The second byte excludes overlong forms, surrogates and codes above U+10FFFF.
        if (lead == 0xE0) return b >= 0xA0 && b <= 0xBF;
        if (lead == 0xED) return b >= 0x80 && b <= 0x9F;
        if (lead == 0xF0) return b >= 0x90 && b <= 0xBF;
        if (lead == 0xF4) return b >= 0x80 && b <= 0x8F;
    }
    return b >= 0x80 && b <= 0xBF;
}

}  // namespace

std::optional<std::string> OpenConverters()
{
    try {
        ToCp932();
        FromCp932();
    } catch (const ConverterUnavailable& e) {
        return e.Reason();
    }
    return std::nullopt;
}

std::string ConverterProblemText(const std::string& reason)
{
    return "cannot convert text between Shift-JIS (CP932) and UTF-8: " + reason +
           ". The converters are the C library's gconv modules (CP932.so, in Debian's package libc6): "
           "reinstall libc6, or check GCONV_PATH when it is set";
}

void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

Utf8Step NextUtf8(std::string_view utf8, size_t at)
{
    const auto lead = static_cast<unsigned char>(utf8[at]);
    if (lead < 0x80) return {1, lead, true};
    size_t length = 0;
    char32_t code = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
    } else {
        return {1, 0, false};  // a continuation byte, or a lead byte no valid sequence has
    }
    for (size_t k = 1; k < length; ++k) {
        if (at + k >= utf8.size()) return {k, 0, false};
        const auto b = static_cast<unsigned char>(utf8[at + k]);
        if (!FitsAfter(lead, k, b)) return {k, 0, false};
        code = (code << 6) | (b & 0x3F);
    }
    return {length, code, true};
}

std::string Sj(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    ToCp932().Run(utf8, out, [utf8](std::string& o, char*& in, size_t& left) {
        // One "?" for a character CP932 lacks, and one for each bad piece of UTF-8.
        const size_t n = NextUtf8(utf8, size_t(in - utf8.data())).length;
        o += '?';
        in += n;
        left -= n;
        return true;
    });
    return out;
}

std::optional<std::string> EncodeCp932(std::string_view utf8)
{
    // Checked here, not left to iconv, so that no lenient reading of an
    // overlong form or a surrogate can ever slip into a stored line.
    for (size_t i = 0; i < utf8.size();) {
        const Utf8Step step = NextUtf8(utf8, i);
        if (!step.valid) return std::nullopt;
        i += step.length;
    }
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

std::vector<size_t> PlacesNotCp932(std::string_view cp932)
{
    std::vector<size_t> places;
    std::string out;
    FromCp932().Run(cp932, out, [&](std::string&, char*& in, size_t& left) {
        places.push_back(size_t(in - cp932.data()));
        ++in;
        --left;
        return true;
    });
    return places;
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
