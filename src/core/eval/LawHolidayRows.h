#pragma once
// The law's holidays in the views: with the HOLIDAY setting on they take the
// place of the built-in table's national-holiday rows, for the days of
// 1949-2099, each day by its own year, shown as the table's rows are.
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "core/eval/View.h"

namespace quendaris {

// Whether the days of a year show the law's holidays in place of the table's
// national-holiday rows. Never while the built-in events are switched off,
// nor when their table was left empty at start-up.
bool ShowsLawHolidays(const ViewInputs& in, int year);

// A day's law holidays as built-in lines: "@@/MM/DD 00 2 ★★今日は" + name + "です".
std::vector<std::string> LawHolidayLines(const ViewInputs& in, std::chrono::year_month_day day);

// What a view says when the law's holidays are shown but the list file
// beside the program could not be used.
std::optional<std::string> HolidayNotice(const ViewInputs& in);

}  // namespace quendaris
