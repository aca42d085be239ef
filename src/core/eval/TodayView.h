#pragma once
// Today's view: built-in events of the day, entries due today, running
// periods, advance notices, and the New Year and birthday lines.
#include <optional>
#include <string_view>

#include "core/eval/View.h"

namespace quendaris {

// Whether a line falls on today; nothing when its kind, or the year of a
// one-off or period date, is not a number.
std::optional<bool> IsDueToday(std::string_view line, const Today& today);

// "今日（２０２４年５月８日 水曜日）の予定です" for the clock's date.
std::string TodayHeadingText(LocalTime now, Informer& informer);

ViewResult BuildTodayList(const ViewInputs& in);

// What today's view would list if `day` were today, less its advance notices
// of later days: the same sections by the same rules, for a day of the month
// overview. An empty or unreadable schedule keeps `in.previous`, as the view
// does; the messages are what that view would say.
struct DayListing {
    std::vector<ViewRow> rows;
    std::vector<std::string> messages;  // CP932
};
DayListing BuildDayListing(const ViewInputs& in, std::chrono::year_month_day day);

// The birthday setting as a calendar day (two-digit years by the stored-date rule).
std::optional<std::chrono::year_month_day> ReadBirthday(std::string_view text);

}  // namespace quendaris
