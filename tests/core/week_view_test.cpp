/*
 * Checks the week list that the fixture's WeekList builds: the fixed-width date prefix, the
 * seven-day window after the start-up day with the start-up day itself added when STARTWK is set,
 * which lines it lists, how recurring dates roll over month and year ends, how built-in events are
 * shown, and the heading, picture and fault handling. Stored lines are marked ◇ for one-offs and ◎
 * for recurring dates, built-in events ★.
 */
#include <gtest/gtest.h>

#include "ViewFixture.h"

using namespace quendaris;
using namespace quendaris::testing;
using namespace std::chrono;

TEST(WeekView, PrefixIsNineteenBytesOnEveryDay)
{
    for (int i = 0; i < 7; ++i) {
        const year_month_day d {sys_days {2024y / 5 / 5} + days {i}};
        // In the stored encoding the prefix is 19 bytes: "[" 1, the date 10, two weekday
        // characters 4, "]" 1, the mark 2 and a space 1, so it keeps the same width on every
        // weekday.
        for (const char* mark : {"★", "◇", "◎"}) EXPECT_EQ(WeekPrefix(d, Sj(mark)).size(), kWeekPrefixLength) << i;
    }
    EXPECT_EQ(ToUtf8(WeekPrefix(2024y / 5 / 10, Sj("◇"))), "[2024/05/10金曜]◇ ");
}

TEST(WeekView, WindowWithAndWithoutToday)
{
    struct Case {
        bool startInWeek;
        std::vector<std::string> rows;
    } cases[] = {
        {false,
         {
             "24/05/09 00 1 |[2024/05/09木曜]◇ 明日",
             "@@/05/10 00 2 |[2024/05/10金曜]◎ 記念",
             "@@/@@/15 00 3 |[2024/05/15水曜]◎ 月例",
         }},
        {true,
         {
             "24/05/08 00 1 |[2024/05/08水曜]◇ 今日の件",
             "24/05/09 00 1 |[2024/05/09木曜]◇ 明日",
             "@@/05/10 00 2 |[2024/05/10金曜]◎ 記念",
             "@@/@@/15 00 3 |[2024/05/15水曜]◎ 月例",
         }},
    };
    // On 8 May the window ends on 15 May: 16 May and 7 May are out, and @@/@@/07 next falls on 7
    // June.
    for (const auto& c : cases) {
        ViewFixture fx;  // Wednesday 8 May 2024
        fx.settings.STARTWK = c.startInWeek;
        fx.lines = {
            "24/05/07 00 1 昨日",       "24/05/08 00 1 今日の件", "24/05/09 00 1 明日",
            "24/05/16 00 1 八日後",     "@@/05/10 00 2 記念",     "@@/@@/15 00 3 月例",
            "@@/@@/07 00 3 先月分",     // yesterday's day: next due a month later
            "@@/@@/16 00 3 八日後の月例",
        };
        // With STARTWK off the list starts at tomorrow, 9 May; with it on, today's 今日の件 comes
        // first.
        const ViewResult r = fx.WeekList();
        EXPECT_EQ(Rows(r), c.rows) << c.startInWeek;
        EXPECT_TRUE(r.messages.empty());
        EXPECT_EQ(r.mode, ViewMode::Week);
        EXPECT_EQ(r.printEnabled, true);
    }
}

TEST(WeekView, ListsOnlyDatedVisibleEntries)
{
    ViewFixture fx;  // 8 May 2024
    fx.settings.STARTWK = true;
    fx.settings.BRTHDAY = "90/05/09";
    fx.lines = {
        "@@/@@/W5 00 4 木曜",
        "@@/@@/B4 00 5 第二水曜",
        "24/05/10 02 6 出張 ▼FROM▼24/05/07",
        "@@/05/10*00 2 隠し",
        "24/05/20 20 1 遠い",  // announced in today's view, not here
        "24/05/11 00 7 七",
        "@@/05/12 00 2 母の日",
        "24/05/09#00 1 形式",  // the week view runs no layout check
    };
    // Weekly and nth-weekday entries, periods, hidden lines and kind 7 are not listed; 遠い falls on
    // 20 May, outside the window whatever its lead days.
    const ViewResult r = fx.WeekList();
    EXPECT_EQ(Rows(r), (std::vector<std::string> {
                           "24/05/09#00 1 |[2024/05/09木曜]◇ 形式",
                           "@@/05/12 00 2 |[2024/05/12日曜]◎ 母の日",
                       }));
    EXPECT_TRUE(r.messages.empty());
    // The hidden 隠し line does not raise startBlink in this view.
    EXPECT_FALSE(r.startBlink);  // hidden lines do not start the blinking here
}

TEST(WeekView, RollsOverMonthAndYearEnds)
{
    struct Case {
        year_month_day today;
        bool startInWeek;
        const char* line;
        std::vector<std::string> texts;
    } cases[] = {
        {2024y / 12 / 28, false, "@@/01/02 00 2 書き初め", {"[2025/01/02木曜]◎ 書き初め"}},  // leap year
        {2023y / 12 / 28, false, "@@/01/02 00 2 書き初め", {"[2024/01/02火曜]◎ 書き初め"}},
        {2024y / 12 / 28, false, "@@/01/04 00 2 新年会", {"[2025/01/04土曜]◎ 新年会"}},
        {2024y / 12 / 28, false, "@@/01/05 00 2 新年会", {}},
        {2024y / 12 / 28, false, "@@/12/30 00 2 年末", {"[2024/12/30月曜]◎ 年末"}},
        {2024y / 12 / 28, false, "25/01/03 00 1 初出社", {"[2025/01/03金曜]◇ 初出社"}},
        {2024y / 12 / 28, false, "@@/@@/02 00 3 月例", {"[2025/01/02木曜]◎ 月例"}},
        {2024y / 1 / 28, false, "@@/@@/02 00 3 月例", {"[2024/02/02金曜]◎ 月例"}},
        {2023y / 4 / 29, false, "@@/@@/31 00 3 月末", {}},  // April has no 31st: not even on the 30th
        {2023y / 4 / 29, false, "@@/@@/30 00 3 月末", {"[2023/04/30日曜]◎ 月末"}},
        {2023y / 4 / 29, false, "@@/@@/01 00 3 月初", {"[2023/05/01月曜]◎ 月初"}},
        {2023y / 2 / 27, false, "@@/@@/29 00 3 閏", {}},
        {2024y / 2 / 27, false, "@@/@@/29 00 3 閏", {"[2024/02/29木曜]◎ 閏"}},
        {2023y / 2 / 27, false, "@@/@@/01 00 3 月初", {"[2023/03/01水曜]◎ 月初"}},
        {2024y / 2 / 27, false, "@@/@@/01 00 3 月初", {"[2024/03/01金曜]◎ 月初"}},
        {2023y / 2 / 25, true, "@@/02/29 00 2 閏日", {}},
        {2024y / 2 / 25, true, "@@/02/29 00 2 閏日", {"[2024/02/29木曜]◎ 閏日"}},
    };
    // From 28 December 2024 the window runs to 4 January 2025, so yearly and monthly keys roll
    // into the next year here, but @@/01/05 stays out.
    for (const auto& c : cases) {
        ViewFixture fx;
        fx.today = c.today;
        fx.settings.STARTWK = c.startInWeek;
        fx.lines = {c.line};
        // A monthly 31st seen on 29 April 2023 gives nothing, since April has none and 31 May is
        // past the window; the 29th in February shows only in 2024.
        const ViewResult r = fx.WeekList();
        EXPECT_EQ(Texts(r), c.texts) << c.line << " seen on " << MakeToday(c.today).text;
        EXPECT_TRUE(r.messages.empty()) << c.line;
    }
}

TEST(WeekView, BuiltInEventsDropTheirLeadIn)
{
    struct Case {
        year_month_day today;
        bool startInWeek;
        std::vector<std::string> lines;
        std::vector<std::string> rows;
    } cases[] = {
        {2024y / 5 / 1,
         true,
         {"24/05/02 00 1 歯医者"},
         {
             "0 2 ★★今日は|[2024/05/01水曜]★ メーデーです",
             "24/05/02 00 1 |[2024/05/02木曜]◇ 歯医者",
             "0 2 ★★今日は|[2024/05/03金曜]★ 憲法記念日です",
             "0 2 ★★今日は|[2024/05/04土曜]★ 国民の休日です",
             "0 2 ★★今日は|[2024/05/05日曜]★ こどもの日です",
             "0 2 ★★今日は|[2024/05/05日曜]★ 立夏です",
         }},
        {2024y / 4 / 9, false, {}, {"0 2 ★★今日～|[2024/04/10水曜]★ 婦人週間の始まりです"}},
        {2006y / 1 / 1,
         true,
         {},
         {
             "0 2 ★★今日は|[2006/01/01日曜]★ 元日です",
             "0 2 ★★今日は|[2006/01/02月曜]★ 初荷です",
             "0 2 警告：旧バ|[2006/01/02月曜]★ ージョンのため「成人の日」が不明",
             "0 2 ★★今日は|[2006/01/04水曜]★ 御用始めです",
         }},
        {2006y / 9 / 28, false, {}, {"0 2 警告：旧バ|[2006/10/02月曜]★ ージョンのため「体育の日」が不明"}},
        // Built-in events stay in the start-up year: no New Year's Day at the end of December.
        {2024y / 12 / 28,
         true,
         {},
         {
             "0 2 ★★今日は|[2024/12/28土曜]★ 御用納めです",
             "0 2 ★★今日は|[2024/12/31火曜]★ 大晦日です",
         }},
    };
    // A built-in line is split like any row: the first 14 bytes, "0 2 " plus five double-byte
    // characters, become the head, so the shown text starts after its lead-in, and the warning
    // text is cut between 旧バ and ージョン as it stands.
    for (const auto& c : cases) {
        ViewFixture fx;
        fx.today = c.today;
        fx.settings.STARTWK = c.startInWeek;
        fx.builtIns = true;
        fx.lines = c.lines;
        // From 9 April the window starts on 10 April, and that event's head reads 今日～ instead of
        // 今日は.
        EXPECT_EQ(Rows(fx.WeekList()), c.rows) << MakeToday(c.today).text;
    }
}

// The end date in the heading is seven days after the clock's day, while the list window follows
// the start-up day.
TEST(WeekView, HeadingComesFromTheClockAndTheListFromTheStartUpDay)
{
    struct Case {
        year_month_day startUp;
        LocalTime now;
        bool startInWeek;
        const char* heading;
        std::vector<std::string> texts;
    } cases[] = {
        {2024y / 5 / 8, MakeLocalTime(2024y / 5 / 8, 9), true, "今日（2024/05/08） ⇒ ２０２４年５月１５日（水曜日）",
         {"[2024/05/08水曜]◇ 翌日", "[2024/05/15水曜]◇ 八日目"}},
        {2024y / 5 / 8, MakeLocalTime(2024y / 5 / 8, 9), false, "明日から２０２４年５月１５日（水曜日）までの予定です",
         {"[2024/05/15水曜]◇ 八日目"}},
        // Left running past midnight: the heading follows the clock, the list the start-up day.
        {2024y / 5 / 7, MakeLocalTime(2024y / 5 / 8, 0, 10), false,
         "明日から２０２４年５月１５日（水曜日）までの予定です", {"[2024/05/08水曜]◇ 翌日"}},
        {2024y / 5 / 7, MakeLocalTime(2024y / 5 / 8, 0, 10), true, "今日（2024/05/07） ⇒ ２０２４年５月１５日（水曜日）",
         {"[2024/05/07火曜]◇ 起動日", "[2024/05/08水曜]◇ 翌日"}},
        {2024y / 12 / 28, MakeLocalTime(2024y / 12 / 28, 9), false, "明日から２０２５年１月４日（土曜日）までの予定です",
         {}},
    };
    // In the fourth case, started on 7 May with the clock on 8 May, the heading names 7 May as
    // today but ends on 15 May; the list covers 7 to 14 May, so 八日目 is left out.
    for (const auto& c : cases) {
        ViewFixture fx;
        fx.today = c.startUp;
        fx.now = c.now;
        fx.settings.STARTWK = c.startInWeek;
        fx.lines = {"24/05/07 00 1 起動日", "24/05/08 00 1 翌日", "24/05/15 00 1 八日目"};
        const ViewResult r = fx.WeekList();
        EXPECT_EQ(ToUtf8(r.heading), c.heading);
        EXPECT_EQ(r.headingColour, kWeekHeadingColour);
        EXPECT_EQ(Texts(r), c.texts) << c.heading;
        // Printing follows whether any row was listed: from 28 December none of the three lines
        // fall inside the window.
        EXPECT_EQ(r.printEnabled, !c.texts.empty()) << c.heading;
        EXPECT_TRUE(r.messages.empty());
    }
}

TEST(WeekView, PictureChoice)
{
    // GIRLWEK passes through as the picture index from 0 to 5; -1 and 6 give no picture.
    const std::pair<int, std::optional<int>> cases[] = {{-1, std::nullopt}, {0, 0}, {1, 1}, {5, 5}, {6, std::nullopt}};
    for (auto [girl, picture] : cases) {
        ViewFixture fx;
        fx.settings.GIRLWEK = girl;
        fx.settings.GIRLTDY = 4;  // today's choice plays no part here
        EXPECT_EQ(fx.WeekList().picture, picture) << girl;
    }
}

// A one-off date that cannot be read ends the scan of stored lines: 前 before it stays, and 後 after
// it, though inside the window, is lost.
TEST(WeekView, UnreadableOneOffDateStopsTheStoredEntries)
{
    for (const char* bad : {"24/05/32 00 1 壊れ", "24/06/31 00 1 壊れ", "24/13/01 00 1 壊れ", "2X/05/07 00 1 壊れ"}) {
        ViewFixture fx;
        fx.today = 2024y / 5 / 3;
        fx.settings.STARTWK = true;
        fx.builtIns = true;
        fx.lines = {"24/05/06 00 1 前", bad, "@@/05/07 00 2 後"};
        // Built-in events are gathered apart and stay; one kBadFormatText message is added.
        const ViewResult r = fx.WeekList();
        EXPECT_EQ(Texts(r), (std::vector<std::string> {
                                "[2024/05/03金曜]★ 憲法記念日です",
                                "[2024/05/04土曜]★ 国民の休日です",
                                "[2024/05/05日曜]★ こどもの日です",
                                "[2024/05/05日曜]★ 立夏です",
                                "[2024/05/06月曜]◇ 前",
                            }))
            << bad;
        EXPECT_EQ(Messages(r), std::vector<std::string> {kBadFormatText}) << bad;
        EXPECT_EQ(r.mode, ViewMode::Week) << bad;
        EXPECT_EQ(r.printEnabled, true) << bad;
    }
}

// Unlike a bad one-off date, a yearly or monthly key that gives no real date, or a kind that is no
// number, is skipped with no message.
TEST(WeekView, RecurringDatesThatCannotBeFormedAreLeftOutQuietly)
{
    ViewFixture fx;  // 8 May 2024
    fx.lines = {
        "@@/02/30 00 2 無",
        "@@/05/09 00 X 種別",
        "@@/05/10 00 2 後",  // after the lines above: the scan goes on
        "@@/@@/32 00 3 無",
        "@@/@@/xx 00 3 無",
    };
    const ViewResult r = fx.WeekList();
    EXPECT_EQ(Texts(r), std::vector<std::string> {"[2024/05/10金曜]◎ 後"});
    EXPECT_TRUE(r.messages.empty());
}

TEST(WeekView, EmptyScheduleReplacesThePreviousList)
{
    for (bool builtIns : {true, false}) {
        ViewFixture fx;
        fx.today = 2024y / 5 / 3;
        fx.settings.STARTWK = true;
        fx.builtIns = builtIns;
        fx.previous = {Row("24/05/02 00 1 ", "前の一覧")};
        // The empty-schedule message of today's view is not given; the previous rows are replaced
        // by the built-in events or by nothing, and printing depends on whether any were listed.
        const ViewResult r = fx.WeekList();
        const std::vector<std::string> expected =
            builtIns ? std::vector<std::string> {"[2024/05/03金曜]★ 憲法記念日です", "[2024/05/04土曜]★ 国民の休日です",
                                                 "[2024/05/05日曜]★ こどもの日です", "[2024/05/05日曜]★ 立夏です"}
                     : std::vector<std::string> {};
        EXPECT_EQ(Texts(r), expected) << builtIns;
        EXPECT_TRUE(r.messages.empty()) << builtIns;  // no empty-schedule message in this view
        EXPECT_EQ(r.printEnabled, builtIns);
        EXPECT_EQ(r.mode, ViewMode::Week);
    }
}
