#pragma once
// The start-up day and its tags: computed once when the program starts and
// never refreshed, so a run left open past midnight keeps its start-up day.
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
