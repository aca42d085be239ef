/*
 * CP932 byte-string helpers: FindOnBoundary uses IsTrailAt to skip matches that start inside a
 * two-byte character; the others read number fields, pad, or escape control bytes.
 */
#include "core/common/Bytes.h"

#include "core/common/Sjis.h"

namespace quendaris {

bool IsTrailAt(std::string_view text, size_t offset)
{
    // One lead-range byte just before the offset gives run 1, which is odd, so the offset is a
    // trail byte; two give run 2, a whole pair, so the offset starts a character.
    size_t run = 0;
    while (run < offset && IsLeadByte(static_cast<unsigned char>(text[offset - run - 1]))) ++run;
    return run % 2 == 1;
}

size_t FindOnBoundary(std::string_view text, std::string_view needle)
{
    // Searching again from at + 1 lets a later or overlapping match be tried after a rejected one.
    for (size_t at = text.find(needle); at != std::string_view::npos; at = text.find(needle, at + 1))
        if (!IsTrailAt(text, at)) return at;
    return std::string_view::npos;
}

std::optional<int> ReadLongNumber(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    if (i == text.size()) return std::nullopt;
    long long value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        value = value * 10 + (text[i] - '0');
        // Allowing 2147483648 here keeps "-2147483648" readable; a positive value of that size is
        // refused below.
        if (value > 2147483648LL) return std::nullopt;
    }
    if (negative) value = -value;
    if (value > 2147483647LL) return std::nullopt;
    return int(value);
}

std::optional<int> ReadDigits(std::string_view text, size_t minDigits, size_t maxDigits)
{
    // Nine digits at most cannot overflow an int; with minDigits 0, an empty field reads as 0.
    if (text.size() < minDigits || text.size() > maxDigits || text.size() > 9) return std::nullopt;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

std::string PadLeft(std::string text, size_t width)
{
    if (text.size() < width) text.insert(0, width - text.size(), ' ');
    return text;
}

std::string EscapeControlBytes(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x20 && b != 0x7F) {
            out += c;
            continue;
        }
        static const char kHex[] = "0123456789ABCDEF";
        out += "\\x";
        out += kHex[b >> 4];
        out += kHex[b & 15];
    }
    return out;
}

}  // namespace quendaris
