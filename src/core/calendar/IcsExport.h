#pragma once
// The schedule as an iCalendar file (RFC 5545), for calendar programs and
// phones: one all-day event per stored entry, repeating as the entry does,
// with its advance notice as an alarm. The text is UTF-8 with CR LF line ends.
#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace quendaris {

struct IcsOptions {
    // Repeating entries start at their first day on or after this one, so an
    // imported calendar shows nothing of them in the past.
    std::chrono::year_month_day from;
    std::chrono::sys_seconds stamp;  // when the file was made (DTSTAMP)
    bool withHidden = false;
};

struct LeftOutLine {
    size_t number;                      // 1-based, in the order given
    std::vector<std::string> problems;  // as the line check words them
};

struct IcsCalendar {
    std::string text;
    std::vector<LeftOutLine> leftOut;
};

// Lines in data-file order; a line the check finds fault with is left out and named.
IcsCalendar ExportIcs(const std::vector<std::string>& lines, const IcsOptions& options);

// A property value of type TEXT: backslash, semicolon, comma and line breaks
// escaped; other control characters become blanks, which the type forbids.
std::string IcsText(std::string_view utf8);

// One content line folded at 75 bytes, never inside a UTF-8 character, each
// piece ended by CR LF.
std::string FoldIcsLine(std::string_view utf8);

}  // namespace quendaris
