#pragma once
// Column access on CP932 byte strings. Positions are 1-based and count bytes,
// as every fixed-column format of the program does.
#include <optional>
#include <string>
#include <string_view>

namespace quendaris {

// Bytes from..to (1-based, inclusive), clipped to the text; empty when out of range.
inline std::string_view Columns(std::string_view text, size_t from, size_t to)
{
    if (from < 1 || from > text.size() || to < from) return {};
    return text.substr(from - 1, std::min(to, text.size()) - from + 1);
}

// Bytes from `from` (1-based) to the end.
inline std::string_view ColumnsFrom(std::string_view text, size_t from)
{
    if (from < 1 || from > text.size()) return {};
    return text.substr(from - 1);
}

// The byte at a 1-based position, or '\0' beyond the end.
inline char Column(std::string_view text, size_t pos) { return pos >= 1 && pos <= text.size() ? text[pos - 1] : '\0'; }

// True when the byte at a 0-based offset is the second byte of a two-byte
// character. Reads backwards only over the run of lead-range bytes before it:
// any other byte ends a character, so the run alternates lead, trail, ...
bool IsTrailAt(std::string_view text, size_t offset);

// Finds needle in text at a character boundary only, so the trail byte of a
// two-byte character never starts a match. Returns a 0-based offset.
size_t FindOnBoundary(std::string_view text, std::string_view needle);

// The text with each control byte (below 0x20, and 0x7F) written as "\x1B":
// what a file holds is then shown, never obeyed by a terminal. No such byte
// is ever part of a two-byte character, so the characters stay whole.
std::string EscapeControlBytes(std::string_view text);

// A whole decimal number as the program reads typed and stored numbers:
// leading blanks allowed, an optional sign, at least one digit, nothing after.
std::optional<int> ReadLongNumber(std::string_view text);
inline std::optional<int> ReadNumber(std::string_view text)
{
    // The stored fields are one or two digits: read those here, at once.
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    if (text.size() == 1 && digit(text[0])) return text[0] - '0';
    if (text.size() == 2 && digit(text[0]) && digit(text[1])) return (text[0] - '0') * 10 + (text[1] - '0');
    return ReadLongNumber(text);
}

// A field of ASCII digits only, between minDigits and maxDigits long (no
// blank, no sign): how every date part of the program's files is read.
std::optional<int> ReadDigits(std::string_view text, size_t minDigits, size_t maxDigits);

// Fills with blanks on the left to the given width ("%2d"-style for numbers).
std::string PadLeft(std::string text, size_t width);

}  // namespace quendaris
