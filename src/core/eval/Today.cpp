/*
 * Fills a Today for a date: its text form and the weekday, n-th weekday and last-weekday tags the
 * views match against.
 */
#include "core/eval/Today.h"

#include "core/eval/Calendar.h"
#include "core/store/ScheduleLine.h"

namespace quendaris {

Today MakeToday(std::chrono::year_month_day date)
{
    Today t;
    t.date = date;
    t.text = DateText(date);
    t.weekTag = "W" + std::to_string(WeekdayNumber(date));
    auto tags = ComputeWeekdayTags(date);
    t.nthTag = tags.nth;
    t.lastTag = tags.last;
    return t;
}

}  // namespace quendaris
