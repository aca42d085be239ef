#pragma once
// The days the events of a calendar file fall on within a span of days, as
// rows of the views: each repeat rule expanded by libical, the exceptions
// and changed occurrences applied, a time shown on this machine's clock.
#include <chrono>
#include <string_view>
#include <vector>

#include "core/eval/CalendarRows.h"

namespace quendaris {

// Rows for the days from..to (both included), in order of day and time.
std::vector<CalendarRow> CalendarRowsOf(std::string_view icsText, std::chrono::year_month_day from, std::chrono::year_month_day to);

}  // namespace quendaris
