/*
 * Turns the law's holidays into stored-format lines for a view, and gathers a view's messages.
 * Every lookup uses in.holidays when it is given, else one default-constructed HolidayCalendar
 * shared as a static.
 */
#include "core/eval/LawHolidayRows.h"

#include "core/common/Sjis.h"
#include "core/store/HolidayFile.h"
#include "core/store/ScheduleLine.h"

namespace quendaris {

namespace {

const HolidayCalendar& CalendarOf(const ViewInputs& in)
{
    static const HolidayCalendar computed;
    return in.holidays ? *in.holidays : computed;
}

// Holidays show only when HOLIDAY is set, ONEVENT is not, and the built-ins are filled.
bool LawHolidaysOn(const ViewInputs& in) { return in.settings.HOLIDAY && !in.settings.ONEVENT && IsFilled(in.builtIns); }

}  // namespace

bool ShowsLawHolidays(const ViewInputs& in, int year) { return LawHolidaysOn(in) && IsHolidayYear(year); }

std::vector<std::string> LawHolidayLines(const ViewInputs& in, std::chrono::year_month_day day)
{
    static const std::string lead = Sj(" 00 2 ★★今日は");
    static const std::string tail = Sj("です");
    std::vector<std::string> lines;
    // One stored-form line per name that On returns, none on an ordinary day: "@@/" plus the month
    // and day cut from DateText ("05/03" from "2024/05/03"), then the lead, the name and the tail.
    for (const std::string& name : CalendarOf(in).On(day)) lines.push_back("@@/" + DateText(day).substr(5) + lead + name + tail);
    return lines;
}

std::optional<std::string> HolidayNotice(const ViewInputs& in)
{
    const auto& problem = CalendarOf(in).Problem();
    // A holiday file problem is reported only while holidays would be shown.
    if (!problem || !LawHolidaysOn(in)) return std::nullopt;
    return HolidayFileMessage(*problem);
}

std::vector<std::string> AllMessages(const ViewResult& view)
{
    std::vector<std::string> all;
    // The holiday notice comes first, ahead of the view's own messages.
    if (view.holidayNotice) all.push_back(*view.holidayNotice);
    all.insert(all.end(), view.messages.begin(), view.messages.end());
    return all;
}

}  // namespace quendaris
