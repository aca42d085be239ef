#pragma once
// Text from other calendars (UTF-8) into the program's CP932, and back. A
// phone may send "が" as "か" plus a combining mark, or "〜" where Shift-JIS
// has "～"; both are the same text here, so a round trip through another
// device changes nothing that anyone sees.
#include <optional>
#include <string>
#include <string_view>

namespace quendaris {

struct ForeignText {
    std::optional<std::string> cp932;  // the text as the program keeps it
    std::string unfit;                 // UTF-8: the characters Shift-JIS lacks, each once, in order
    bool invalid = false;              // not valid UTF-8
};

// NFC, then each character that has a twin in Shift-JIS to that twin
// ("〜" to "～", "−" to "－", "¥" to "￥" ...), then CP932.
ForeignText FromCalendarText(std::string_view utf8);

// The same for showing a text that cannot be stored: a character Shift-JIS
// lacks becomes "〓", the mark Japanese printing puts in place of a missing one.
std::string ShownCalendarText(std::string_view utf8);

}  // namespace quendaris
