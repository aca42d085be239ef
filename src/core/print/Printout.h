#pragma once
// Today's schedule as printed: plain text lines whose columns line up in a
// fixed-pitch face where a CP932 byte takes one column.
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "core/common/Dialogs.h"
#include "core/eval/View.h"
#include "core/settings/Settings.h"

namespace quendaris {

// The most blanks put in front of a printed line.
inline constexpr int kMaxLeftSpace = 20;

// LEFTSPC blanks, at most kMaxLeftSpace; none for 0 or less.
std::string MarginText(int leftSpace);

// Why nothing is printed: today's view holds no line. Nothing when there is
// something to print.
std::optional<std::string> NothingToPrint(const std::vector<ViewRow>& rows);

// The lines of the printout, CP932: the empty lines of the top margin, the
// heading with the date, the numbered entries with a box to tick, then the
// time chart and the memo section of the template as switched on. `rows` are
// today's view as displayed; `date` is the clock's date at printing time.
std::vector<std::string> BuildPrintout(const std::vector<ViewRow>& rows, const Settings& settings,
                                       std::chrono::year_month_day date, Informer& informer);

}  // namespace quendaris
