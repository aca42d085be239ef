#pragma once
// Refusing typed text that the program's files could not hold: one way of
// naming the characters and one sentence, for every box the user types into.
#include <optional>
#include <string>
#include <string_view>

namespace quendaris {

// The characters of a UTF-8 text that CP932 cannot hold, each once, as
// code points ("U+1F600"): the message itself is CP932 and could not show them.
std::string CharactersCp932Lacks(std::string_view utf8);

// The bytes of a text that are no UTF-8 at all, as "0xC0 0xAF", runs of
// them apart by "、"; empty when the text is valid. Named as bytes, since
// they are no character. A long run is cut short: the first bytes tell.
std::string BytesThatAreNoUtf8(std::string_view utf8);

// The same for a CP932 text read from a file: the bytes that are part of no
// CP932 character (PlacesNotCp932).
std::string BytesThatAreNoCp932(std::string_view cp932);
// "<subject>にシフトＪＩＳとして読めないバイト（<bytes>）が含まれているため登録できません" in CP932.
std::string NotCp932BytesMessage(std::string_view subjectUtf8, std::string_view bytes);

// "<subject>に不正なUTF-8（<bytes>）が含まれているため登録できません" in CP932.
std::string NotUtf8Message(std::string_view subjectUtf8, std::string_view bytes);

// "<subject>にシフトＪＩＳで表せない文字（<characters>）が含まれているため登録できません"
// in CP932; subject (UTF-8) names what was typed, characters come from CharactersCp932Lacks.
std::string NotCp932Message(std::string_view subjectUtf8, std::string_view characters);

// The fitting message for a typed text (UTF-8), or nothing when CP932 holds all of it.
std::optional<std::string> NotCp932MessageFor(std::string_view subjectUtf8, std::string_view typedUtf8);

}  // namespace quendaris
