#pragma once
// When a stored entry falls, said the way calendar programs exchange it: the
// first day it falls on from a given day, how long that lasts, and how it
// repeats. The days agree with the two views: a yearly 29 February falls only
// in leap years, a monthly 31st only in months that have one.
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace quendaris {

struct Recurrence {
    std::chrono::year_month_day first;  // the first day it falls on (a period: its start)
    std::chrono::year_month_day last;   // the last day of that first occurrence (a period: its end)
    std::string rule;                   // an iCalendar RRULE value; empty when it does not repeat
};

// One-off entries and periods keep their own dates; repeating ones start at
// their first day on or after `from`. Nothing when the line's key cannot be
// read for its kind, or the kind is not 1 to 6.
std::optional<Recurrence> EntryRecurrence(std::string_view line, std::chrono::year_month_day from);

}  // namespace quendaris
