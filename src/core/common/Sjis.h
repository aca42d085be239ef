#pragma once
// CP932 (Windows Shift-JIS) is the program's one text encoding: every stored
// line, message and file is kept as CP932 bytes. These are the only
// conversions, used where text meets a screen, a terminal or the keyboard.
#include <optional>
#include <string>
#include <string_view>

namespace quendaris {

// UTF-8 -> CP932. For the program's own literals, which are all representable;
// a character CP932 lacks becomes "?" so a slip shows instead of vanishing.
std::string Sj(std::string_view utf8);

// UTF-8 -> CP932 for text the user typed: nothing when a character has no CP932 form.
std::optional<std::string> EncodeCp932(std::string_view utf8);

// CP932 -> UTF-8 for display. Bytes that are not valid CP932 show as U+FFFD;
// the stored bytes are never changed by this.
std::string ToUtf8(std::string_view cp932);
// The same, through iconv for every byte: what ToUtf8 does for short texts,
// and what it gives for long ones too.
std::string ToUtf8ByIconv(std::string_view cp932);

// True when byte b starts a two-byte CP932 character.
constexpr bool IsLeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

}  // namespace quendaris
