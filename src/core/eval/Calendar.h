#pragma once
// Calendar tags and the date texts of headings.
#include <chrono>
#include <string>
#include <string_view>

#include "core/common/Dialogs.h"
#include "core/common/FullWidthDigits.h"

namespace quendaris {

// 1 = Sunday ... 7 = Saturday.
int WeekdayNumber(std::chrono::year_month_day date);

struct WeekdayTags {
    std::string nth;   // "A".."E" + weekday digit: which occurrence of its weekday the day is
    std::string last;  // "F" + weekday digit on the last occurrence in the month, else empty
};
WeekdayTags ComputeWeekdayTags(std::chrono::year_month_day today);

// The kanji of weekday number 1..7 (日月火水木金土), as CP932.
std::string WeekdayKanji(int weekdayNumber);

// A date as headings and the printout write it: "２０２４年５月８日 水曜日"
// (full-width digits, no leading zeros).
std::string LongDateText(std::chrono::year_month_day date, Informer& informer);

bool IsLeapYear(int year);
int DaysInMonth(int year, unsigned month);
// The length of the month of today's date text ("yyyy/mm/dd").
int DaysInCurrentMonth(std::string_view todayText);

}  // namespace quendaris
