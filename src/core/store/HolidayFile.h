#pragma once
// The government's list of national holidays, "syukujitsu.csv", as it is
// published every February: Shift-JIS, CR LF, a header line, then one
// "YYYY/M/D,name" line per holiday in date order. A file beside the program
// replaces the computed days of the years it covers; a file that is not of
// that form is refused whole, so no year is ever taken from it in part.
#include <string>
#include <string_view>

#include "core/store/Holidays.h"

namespace quendaris {

inline constexpr std::string_view kHolidayFileName = "syukujitsu.csv";

// The list is some 20 KB; anything far larger is not the list.
inline constexpr std::uint64_t kMaxHolidayFileBytes = std::uint64_t(1) << 20;

// The file's bytes read as the list. Every year from its first to its last
// must be whole: from 1 January, which every year has had since 1949, to no
// earlier than the last holiday the law gives the year (23 November, or the
// day off after it).
HolidayFile ParseHolidayFile(std::string_view bytes);

// Reads the file at path (a regular file of a sane size); a missing file is
// no problem and gives no years.
HolidayFile ReadHolidayFile(const std::string& path);

// The message telling the user the list file could not be used (CP932).
std::string HolidayFileMessage(const HolidayFileProblem& problem);

// The calendar the program shows: the list file in the folder when it can be used.
HolidayCalendar LoadHolidayCalendar(const std::string& folderWithSlash);

}  // namespace quendaris
