// The calendar folder's events that the six kinds cannot hold, in the two
// views and the notification: on their days, by time, marked, and leading
// back to no stored entry.
#include <gtest/gtest.h>

#include "ViewFixture.h"
#include "core/eval/DayNotification.h"
#include "core/mainwin/Completing.h"

using namespace quendaris;
using namespace quendaris::testing;
using namespace std::chrono;

namespace {

ViewFixture WithCalendar()
{
    ViewFixture f;  // 2024-05-08, a Wednesday
    f.lines = {"24/05/08 00 1 歯医者", "24/05/10 02 1 会議", "24/05/09 00 6 出張 ▼FROM▼24/05/07"};
    f.calendar = {{2024y / 5 / 8, "", Sj("終日の予定")}, {2024y / 5 / 8, "10:30", Sj("打合せ")},
                  {2024y / 5 / 8, "18:00", Sj("隔週の会〓")}, {2024y / 5 / 10, "09:00", Sj("ヨガ")}, {2024y / 5 / 20, "", Sj("遠い日")}};
    return f;
}

}  // namespace

TEST(CalendarRowsView, TodayListsThemAfterTheDueEntriesByTime)
{
    const ViewResult r = WithCalendar().TodayList();
    EXPECT_EQ(Texts(r), (std::vector<std::string>{"歯医者", "◆10:30 打合せ", "◆18:00 隔週の会〓", "◆終日の予定", "出張 ▼FROM▼24/05/07",
                                                  "[後 2日] 会議"}));
    // They lead back to no stored line, and 完了 does not act on them.
    for (size_t i = 1; i <= 3; ++i) {
        EXPECT_EQ(r.rows[i].head, std::string(14, ' '));
        EXPECT_EQ(TraceStoredLine(r.rows, i, ViewMode::Today), "");
        EXPECT_FALSE(CanComplete(r.rows[i].text));
    }
    EXPECT_TRUE(CanComplete(r.rows[0].text));
    // The notification tells them as the list does.
    ViewFixture f = WithCalendar();
    const Today t = MakeToday(f.today);
    const BuiltInEvents none{};
    const FixedClock clock(MakeLocalTime(f.today, 9));
    const ScheduleList list = f.Schedule();
    const auto notice = BuildDayNotification({list, t, f.settings, none, clock, {}, nullptr, &f.calendar});
    ASSERT_TRUE(notice.notification);
    EXPECT_NE(ToUtf8(notice.notification->body).find("◆10:30 打合せ"), std::string::npos);
}

TEST(CalendarRowsView, TheWeekMarksThemOnTheirDays)
{
    ViewFixture f = WithCalendar();
    f.settings.STARTWK = true;  // today included
    const ViewResult r = f.WeekList();
    EXPECT_EQ(Texts(r), (std::vector<std::string>{"[2024/05/08水曜]◇ 歯医者", "[2024/05/08水曜]◆ 10:30 打合せ",
                                                  "[2024/05/08水曜]◆ 18:00 隔週の会〓", "[2024/05/08水曜]◆ 終日の予定", "[2024/05/10金曜]◇ 会議",
                                                  "[2024/05/10金曜]◆ 09:00 ヨガ"}));
    for (size_t i = 0; i < r.rows.size(); ++i)
        if (r.rows[i].head == std::string(14, ' ')) {
            EXPECT_EQ(TraceStoredLine(r.rows, i, ViewMode::Week), "");
        }
}

TEST(CalendarRowsView, AScreenReaderHearsWhereTheyComeFrom)
{
    EXPECT_EQ(CalendarRowSpoken(Sj("◆10:30 打合せ")), "予定表の予定（ここでは変更できません） 10:30 打合せ");
    EXPECT_EQ(CalendarRowSpoken(Sj("[2024/05/08水曜]◆ 10:30 打合せ")), "[2024/05/08水曜]予定表の予定（ここでは変更できません） 10:30 打合せ");
    EXPECT_EQ(CalendarRowSpoken(Sj("歯医者")), "歯医者");
}
