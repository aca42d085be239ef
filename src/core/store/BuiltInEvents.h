#pragma once
// The 65 holidays, seasonal days and observances the program knows without a
// data file. Each filled row is an EveryYear line "@@/MM/DD 00 2 " + text.
#include <array>
#include <string>

namespace quendaris {

using BuiltInEvents = std::array<std::string, 65>;  // all rows empty when switched off

// Fills the table for the start-up year; rows 4 and 47 move with the year and
// turn into warnings outside the years this table knows.
BuiltInEvents LoadBuiltInEvents(int year);

// The rows of national holidays (元日, 成人の日 ... 天皇誕生日), 0-based: the
// rows that give way to the law's holidays when those are shown instead.
bool IsNationalHolidayRow(size_t row);

// False for the empty table of a start with the built-in events switched off.
bool IsFilled(const BuiltInEvents& table);

}  // namespace quendaris
