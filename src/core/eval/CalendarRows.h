#pragma once
// Events of the calendar folder that the six kinds cannot hold (a time of
// day, every other week ...): the views show them on their days, marked as
// coming from the calendar, but they are never stored, completed or written.
#include <chrono>
#include <string>
#include <vector>

namespace quendaris {

struct CalendarRow {
    std::chrono::year_month_day day;
    std::string time;  // "10:30", or empty for an all-day event
    std::string text;  // CP932: what Shift-JIS lacks shown as "〓"
    bool operator==(const CalendarRow&) const = default;
};

// The mark before such a row in both views: "◆".
const std::string& CalendarMark();

// The header of such a row: 14 blanks, which lead back to no stored line.
const std::string& CalendarHead();

// The displayed text after the mark: "10:30 歯医者", or the text alone.
std::string CalendarRowText(const CalendarRow& row);

// What a screen reader says for such a row (UTF-8): that it comes from the
// calendar and cannot be changed here, then the time and the text.
std::string CalendarRowSpoken(std::string_view displayedCp932);

}  // namespace quendaris
