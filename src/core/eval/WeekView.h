#pragma once
// The week view: dated entries and built-in events of the coming seven days
// (today included with the start-in-week setting), each led by its date.
#include "core/eval/View.h"

namespace quendaris {

constexpr size_t kWeekPrefixLength = 19;

// The 19-byte "[yyyy/mm/dd曜]◇ " prefix for a day and a mark.
std::string WeekPrefix(std::chrono::year_month_day day, const std::string& mark);

std::string WeekHeadingText(LocalTime now, const Today& today, bool startInWeek, Informer& informer);

ViewResult BuildWeekList(const ViewInputs& in);

}  // namespace quendaris
