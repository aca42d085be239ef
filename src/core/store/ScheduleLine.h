#pragma once
// One schedule entry as a fixed-column CP932 line:
//   1-8 DateKey, 9 HideMark, 10-11 LeadDays, 12 blank, 13 KindDigit, 14 blank, 15- Body.
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "core/common/Bytes.h"

namespace quendaris {

constexpr size_t kHeaderLength = 14;

struct ScheduleLine {
    static std::string_view DateKey(std::string_view line) { return Columns(line, 1, 8); }
    static char HideMark(std::string_view line) { return Column(line, 9); }
    static bool IsHidden(std::string_view line) { return HideMark(line) == '*'; }
    static std::string_view LeadDays(std::string_view line) { return Columns(line, 10, 11); }
    static std::string_view KindDigit(std::string_view line) { return Columns(line, 13, 13); }
    static std::string_view Header(std::string_view line) { return Columns(line, 1, kHeaderLength); }
    static std::string_view Body(std::string_view line) { return ColumnsFrom(line, 15); }
};

// " ▼FROM▼" in CP932: the marker that ends a Period entry's text, followed by its start date.
const std::string& StartMarker();
// The start date (YY/MM/DD, up to 8 bytes) after the first "▼FROM▼", or nothing without a marker.
std::optional<std::string_view> PeriodStartText(std::string_view line);
bool HasStartMarker(std::string_view line);
// Both at once, for a scan that needs both of every line.
struct StartMarkerFacts {
    bool marked = false;                        // HasStartMarker
    std::optional<std::string_view> startText;  // PeriodStartText
};
// `from`: a place before which the line is known to hold no "▼FROM▼".
StartMarkerFacts ReadStartMarker(std::string_view line, size_t from = 0);

// The two-digit-year rule: 90-99 -> 19YY, 00-89 -> 20YY.
constexpr int FullYear(int twoDigitYear) { return twoDigitYear + (twoDigitYear >= 90 && twoDigitYear <= 99 ? 1900 : 2000); }

// FullDateText of a stored YY/MM/DD: "yyyy/mm/dd", or nothing when the text
// is not exactly two digits, "/", two digits, "/", two digits.
std::optional<std::string> FullDateText(std::string_view yymmdd);

// Reads "y/m/d" as a real calendar day: digits only, a year of one to four
// digits (1-9999), a month and a day of one or two.
std::optional<std::chrono::year_month_day> ReadDate(std::string_view text);

// A stored YY/MM/DD (exactly that form) read by the two-digit-year rule as a calendar day.
std::optional<std::chrono::year_month_day> ReadStoredDate(std::string_view yymmdd);

// "MM/DD" (exactly two digits each) in the given year (1-9999), when that day exists.
std::optional<std::chrono::year_month_day> DateInYear(int year, std::string_view monthDay);

// True when the two-digit-year reading of a stored YY/MM/DD is exactly the given "yyyy/mm/dd".
// Nothing when the text is not in the stored form.
std::optional<bool> StoredDateIs(std::string_view yymmdd, std::string_view fullDate);

// "yyyy/mm/dd" of a calendar day.
std::string DateText(std::chrono::year_month_day date);

// The message for stored lines that cannot be evaluated.
const std::string& BadFormatMessage();

}  // namespace quendaris
