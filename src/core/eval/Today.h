#pragma once
// The day the views are built for and its tags: computed when the program
// starts and again whenever the date changes while it runs.
#include <chrono>
#include <string>

namespace quendaris {

struct Today {
    std::chrono::year_month_day date;
    std::string text;     // "yyyy/mm/dd"
    std::string weekTag;  // "W" + weekday number, 1 = Sunday
    std::string nthTag;   // NthWeekdayTag
    std::string lastTag;  // LastWeekdayTag, may be empty
};

Today MakeToday(std::chrono::year_month_day date);

}  // namespace quendaris
