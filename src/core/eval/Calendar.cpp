/*
 * Derives weekday numbers, month lengths and a day's occurrence tags with std::chrono and
 * civil-calendar rules. It also builds the CP932 long date of headings from DateText and
 * full-width digits.
 */
#include "core/eval/Calendar.h"

#include "core/common/Bytes.h"
#include "core/common/Sjis.h"
#include "core/store/ScheduleLine.h"

namespace quendaris {

using namespace std::chrono;

// c_encoding gives 0 for Sunday, so adding 1 gives the 1..7 numbering; a Wednesday gives 4.
int WeekdayNumber(year_month_day date) { return int(weekday{sys_days{date}}.c_encoding()) + 1; }

WeekdayTags ComputeWeekdayTags(year_month_day today)
{
    static constexpr char kLetters[] = "ABCDEF";
    const int w = WeekdayNumber(today);
    const unsigned day = unsigned(today.day());
    const int n = DaysInMonth(int(today.year()), unsigned(today.month()));
    // The occurrence of today's weekday up to today: one every seven days.
    const unsigned occurrence = (day - 1) / 7 + 1;
    WeekdayTags tags;
    tags.nth = std::string(1, kLetters[occurrence - 1]) + char('0' + w);
    // The last occurrence falls in the month's final seven days. For 2024-05-29, a Wednesday: n =
    // 31, and 29 > 24, so `nth` is "E4" and `last` is "F4".
    if (int(day) > n - 7) tags.last = std::string("F") + char('0' + w);
    return tags;
}

std::string WeekdayKanji(int weekdayNumber)
{
    static const std::string kanji = Sj("日月火水木金土");
    if (weekdayNumber < 1 || weekdayNumber > 7) return {};
    // Each kanji is two CP932 bytes, so number 3 takes bytes 4 and 5, 火.
    return kanji.substr(size_t(weekdayNumber - 1) * 2, 2);
}

std::string LongDateText(year_month_day date, Informer& informer)
{
    const std::string text = DateText(date);
    // Relies on DateText's fixed "yyyy/mm/dd" layout: offsets 0–3, 5–6 and 8–9.
    return ToFullWidthDigits(text.substr(0, 4), informer) + Sj("年") + ToFullWidthDigits(text.substr(5, 2), informer) + Sj("月") +
           ToFullWidthDigits(text.substr(8, 2), informer) + Sj("日 ") + WeekdayKanji(WeekdayNumber(date)) + Sj("曜日");
}

bool IsLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int DaysInMonth(int year, unsigned month)
{
    static constexpr int kLengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    return kLengths[month - 1] + (month == 2 && IsLeapYear(year) ? 1 : 0);
}

int DaysInCurrentMonth(std::string_view todayText)
{
    auto year = ReadNumber(Columns(todayText, 1, 4));
    auto month = ReadNumber(Columns(todayText, 6, 7));
    // A missing number or month 0 gives 0; a month above 12 also gives 0, through DaysInMonth.
    if (!year || !month || *month < 1) return 0;
    return DaysInMonth(*year, unsigned(*month));
}

}  // namespace quendaris
