// A day of the month overview lists what today's view would list on that
// day, less the advance notices of later days, whatever day the program
// started on.
#include <gtest/gtest.h>

#include "ViewFixture.h"
#include "core/eval/TodayView.h"
#include "core/store/ScheduleLine.h"

using namespace quendaris;
using namespace quendaris::testing;
using namespace std::chrono;

TEST(DayListing, EachDayListsTodaysViewOfThatDayWithoutItsNotices)
{
    ViewFixture f;
    f.lines = {
        "25/01/02 03 1 初詣",          "@@/01/13 05 2 記念日",       "@@/@@/31 02 3 月末払い", "@@/@@/W2 00 4 ゴミ出し",
        "@@/@@/F6 00 5 最後の金曜",     "25/01/05 02 6 帰省 ▼FROM▼24/12/28", "@@/12/25*00 2 隠したケーキ",
    };
    f.settings.HOLIDAY = true;
    f.builtIns = true;
    f.settings.BRTHDAY = "96/01/03";
    f.today = 2024y / 12 / 20;  // the program started before the days looked at, in the year before some of them
    const ScheduleList schedule = f.Schedule();
    const Today startDay = MakeToday(f.today);
    const BuiltInEvents table = LoadBuiltInEvents(2024);
    const FixedClock clock(MakeLocalTime(f.today, 9));
    const std::vector<ViewRow> none;
    const HolidayCalendar holidays;
    const ViewInputs in{schedule, startDay, f.settings, table, clock, none, &holidays};

    int notices = 0;
    for (sys_days d = sys_days{2024y / 12 / 24}; d <= sys_days{2025y / 1 / 14}; d += days{1}) {
        const year_month_day day{d};
        ViewFixture asToday = f;
        asToday.today = day;
        const ViewResult view = asToday.TodayList();
        std::vector<ViewRow> expected;
        for (const ViewRow& row : view.rows) {
            if (ToUtf8(row.text).starts_with("[後")) ++notices;
            else expected.push_back(row);
        }
        const DayListing listing = BuildDayListing(in, day);
        EXPECT_EQ(listing.rows, expected) << DateText(day);
        EXPECT_EQ(listing.messages, view.messages) << DateText(day);
    }
    EXPECT_GT(notices, 5);  // the days did have notices to leave out
}

TEST(DayListing, AnEmptyOrUnreadableScheduleListsNothingAndSaysWhy)
{
    for (const std::vector<std::string>& lines : {std::vector<std::string>{}, std::vector<std::string>{"bad"}}) {
        ViewFixture f;
        f.lines = lines;
        const ScheduleList schedule = f.Schedule();
        const Today today = MakeToday(f.today);
        const BuiltInEvents table = LoadBuiltInEvents(2024);
        const FixedClock clock(MakeLocalTime(f.today, 9));
        const std::vector<ViewRow> none;
        const DayListing listing = BuildDayListing({schedule, today, f.settings, table, clock, none}, 2024y / 5 / 3);
        EXPECT_TRUE(listing.rows.empty());
        EXPECT_EQ(Utf8(listing.messages), std::vector<std::string>{lines.empty() ? kEmptyScheduleText : kBadFormatText});
    }
}
