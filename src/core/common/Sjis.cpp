#include "core/common/Sjis.h"

#include <iconv.h>

#include <cerrno>
#include <mutex>
#include <stdexcept>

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

std::string ToUtf8(std::string_view cp932)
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

}  // namespace quendaris
