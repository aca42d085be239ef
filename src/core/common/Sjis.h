#pragma once
// CP932 (Windows Shift-JIS) is the program's one text encoding: every stored
// line, message and file is kept as CP932 bytes. These are the only
// conversions, used where text meets a screen, a terminal or the keyboard.
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace quendaris {

// Opens both converters, once, before anything converts: a program checks
// this at its start, so that no conversion later can find them missing.
// Nothing when they work; otherwise the reason, in the system's words.
std::optional<std::string> OpenConverters();
// What to tell the user when they cannot be opened, in UTF-8 (the text
// cannot go through the converter it is about).
std::string ConverterProblemText(const std::string& reason);
// Raised by a conversion when the converters cannot be opened; what() is
// the text above.
class ConverterUnavailable : public std::runtime_error {
public:
    explicit ConverterUnavailable(const std::string& reason) : std::runtime_error(ConverterProblemText(reason)), reason_(reason) {}
    const std::string& Reason() const { return reason_; }

private:
    std::string reason_;
};

// UTF-8 -> CP932. For the program's own literals, which are all representable;
// a character CP932 lacks becomes "?" so a slip shows instead of vanishing.
std::string Sj(std::string_view utf8);

// UTF-8 -> CP932 for text the user typed: nothing when a character has no
// CP932 form, or when the text is not valid UTF-8.
std::optional<std::string> EncodeCp932(std::string_view utf8);

// One step through a UTF-8 text by the strict rules: the shortest form of a
// code point up to U+10FFFF that is no surrogate. An invalid step is the
// longest start of a sequence that could still have become valid, or else a
// single byte, as Unicode counts bad bytes: "C0 AF" is two steps, "E3 81"
// at the end one.
struct Utf8Step {
    size_t length;  // bytes taken, at least 1
    char32_t code;  // 0 when invalid
    bool valid;
};
Utf8Step NextUtf8(std::string_view utf8, size_t at);
// The UTF-8 bytes of one code point, added to the end of out.
void AppendUtf8(std::string& out, char32_t c);

// CP932 -> UTF-8 for display. Bytes that are not valid CP932 show as U+FFFD;
// the stored bytes are never changed by this.
std::string ToUtf8(std::string_view cp932);
// The same, through iconv for every byte: what ToUtf8 does for short texts,
// and what it gives for long ones too.
std::string ToUtf8ByIconv(std::string_view cp932);

// The places of the bytes of a CP932 text that are part of no character (a
// stray byte, a lead byte without a fitting second byte or cut off at the
// end), in order; empty for a valid text. Each shows as U+FFFD in ToUtf8.
std::vector<size_t> PlacesNotCp932(std::string_view cp932);

// True when byte b starts a two-byte CP932 character.
constexpr bool IsLeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

}  // namespace quendaris
