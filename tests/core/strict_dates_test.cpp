// Dates in the files are read one strict way: a stored date is exactly
// YY/MM/DD in digits, and no computation leaves the years 1-9999.
#include <gtest/gtest.h>

#include "core/common/Sjis.h"
#include "core/eval/LineCheck.h"
#include "core/eval/TodayView.h"
#include "core/store/ScheduleLine.h"

using namespace quendaris;
using namespace std::chrono;

TEST(StrictDates, StoredDatesAreTwoDigitsSlashTwoDigitsSlashTwoDigits)
{
    EXPECT_EQ(ReadStoredDate("05/01/01"), year_month_day{2005y / 1 / 1});
    for (const char* bad : {"05/ 1/ 1", " 5/01/01", "+5/01/01", "05/+1/01", "05/01/1", "05/01/001", "0501/1/1", "1111/1/1",
                            "05-01-01", "05/01/0a", "\xef\xbc\x90\xef\xbc\x95/01/01"}) {
        EXPECT_FALSE(ReadStoredDate(bad)) << bad;
        EXPECT_FALSE(FullDateText(bad)) << bad;
        EXPECT_FALSE(StoredDateIs(bad, "2005/01/01")) << bad;
    }
}

TEST(StrictDates, MonthDayKeysAndYearsOutsideTheCalendarAreRefused)
{
    EXPECT_TRUE(DateInYear(2024, "02/29"));
    for (const char* bad : {"2/29", " 2/29", "02/ 9", "+2/29", "02/029"}) EXPECT_FALSE(DateInYear(2024, bad)) << bad;
    EXPECT_FALSE(DateInYear(10000, "01/01"));
    EXPECT_FALSE(DateInYear(0, "01/01"));
    // Hand-typed full dates: one or two digits for month and day, a year of up to four.
    EXPECT_EQ(ReadDate("1970/1/5"), year_month_day{1970y / 1 / 5});
    for (const char* bad : {"10000/01/01", "0/01/01", "-1/01/01", " 1970/1/5", "1970/+1/5", "1970/001/5"})
        EXPECT_FALSE(ReadDate(bad)) << bad;
    EXPECT_EQ(ReadBirthday("96/8/5"), year_month_day{1996y / 8 / 5});
    EXPECT_FALSE(ReadBirthday(" 96/8/5"));
}

TEST(StrictDates, CheckReportsLooseDatesAsFormatFaults)
{
    struct Case {
        const char* line;
        const char* problem;
    };
    const Case cases[] = {
        {"05/ 1/ 1 03 1 x", "date (columns 1-8) is not a valid YY/MM/DD date"},
        {"@@/@@/+1 00 3 x", "monthly key must be @@/@@/DD with DD from 01 to 31"},
        {"@@/ 1/01 00 2 x", "yearly key must be @@/MM/DD with a real month and day"},
        {"24/05/10 02 6 x \x81\xa5" "FROM\x81\xa5" "1111/1/1", "start date after the marker is not a valid YY/MM/DD date"},
    };
    for (const auto& c : cases) {
        const auto problems = LineProblems(c.line);
        ASSERT_EQ(problems.size(), 1u) << c.line;
        EXPECT_EQ(problems[0], c.problem) << c.line;
    }
}

TEST(StrictDates, ALooseOneOffDateStopsTodaysScanInsteadOfCountingDown)
{
    // Before, " 1/ 1" was never due on its day yet counted down towards it.
    Today today = MakeToday(2004y / 12 / 30);
    EXPECT_FALSE(IsDueToday("05/ 1/ 1 03 1 x", today).has_value());
    EXPECT_EQ(IsDueToday("05/01/01 03 1 x", MakeToday(2005y / 1 / 1)), true);
}
