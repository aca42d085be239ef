// The two views with the law's holidays switched on (HOLIDAY=1) and off.
#include <gtest/gtest.h>

#include "ViewFixture.h"
#include "core/store/HolidayFile.h"

using namespace quendaris;
using namespace quendaris::testing;
using namespace std::chrono;

namespace {

// Built-in events are on and the schedule has one line, so both views run; only HOLIDAY varies
// between callers.
ViewFixture Fixture(year_month_day today, bool holiday)
{
    ViewFixture fx;
    fx.today = today;
    fx.builtIns = true;
    fx.settings.HOLIDAY = holiday;
    fx.lines = {"@@/@@/W8 00 4 x"};  // not empty, lists nothing
    return fx;
}

// The notice for a list whose second line is malformed, as the views give it back.
const char* const kBadListMessage =
    "祝日の一覧ファイル syukujitsu.csv の２行目：「年/月/日,名称」の形ではありません\r祝日は計算で求めたものを表示します。";

}  // namespace

TEST(HolidayViews, TodaysViewListsTheLawsHolidaysFirstInPlaceOfTheTablesOwn)
{
    using Lines = std::vector<std::string>;
    // on is the today view with HOLIDAY=1 and off is the view with it at 0. With the option on,
    // the law's holidays lead and some table rows give way: 7/20 and 12/23 show nothing, 2020/9/23
    // loses the table's row, and 1/2 loses its warning row. From 2100 the two agree.
    const struct {
        year_month_day today;
        Lines on, off;
    } cases[] = {
        {2025y / 1 / 13, {"@@/01/13 00 2 |★★今日は成人の日です"}, {}},
        {2025y / 1 / 2, {"@@/01/02 00 2 |★★今日は初荷です"},
         {"@@/01/02 00 2 |★★今日は初荷です", "@@/01/02 00 2 |警告：旧バージョンのため「成人の日」が不明"}},
        {2025y / 2 / 24, {"@@/02/24 00 2 |★★今日は振替休日です"}, {}},
        {2025y / 3 / 20, {"@@/03/20 00 2 |★★今日は春分の日です"}, {}},
        {2025y / 5 / 5, {"@@/05/05 00 2 |★★今日はこどもの日です", "@@/05/05 00 2 |★★今日は立夏です"},
         {"@@/05/05 00 2 |★★今日はこどもの日です", "@@/05/05 00 2 |★★今日は立夏です"}},
        {2025y / 7 / 20, {}, {"@@/07/20 00 2 |★★今日は海の記念日です"}},
        {2025y / 7 / 21, {"@@/07/21 00 2 |★★今日は海の日です"}, {}},
        {2025y / 12 / 23, {}, {"@@/12/23 00 2 |★★今日は天皇誕生日です"}},
        {2020y / 9 / 22, {"@@/09/22 00 2 |★★今日は秋分の日です"}, {}},
        {2020y / 9 / 23, {}, {"@@/09/23 00 2 |★★今日は秋分です"}},
        {2024y / 10 / 14, {"@@/10/14 00 2 |★★今日はスポーツの日です", "@@/10/14 00 2 |★★今日は全国育樹祭です"},
         {"@@/10/14 00 2 |★★今日は全国育樹祭です"}},
        {2025y / 1 / 1, {"@@/01/01 00 2 |★★今日は元日です", "@@/01/01 00 2 |☆新年あけましておめでとうございます☆"},
         {"@@/01/01 00 2 |★★今日は元日です", "@@/01/01 00 2 |☆新年あけましておめでとうございます☆"}},
        // After 2099 the law is not known: the table as it stands.
        {2100y / 1 / 2, {"@@/01/02 00 2 |★★今日は初荷です", "@@/01/02 00 2 |警告：旧バージョンのため「成人の日」が不明"},
         {"@@/01/02 00 2 |★★今日は初荷です", "@@/01/02 00 2 |警告：旧バージョンのため「成人の日」が不明"}},
    };
    for (const auto& c : cases) {
        // The day's text labels each failure.
        const std::string day = MakeToday(c.today).text;
        EXPECT_EQ(Rows(Fixture(c.today, true).TodayList()), c.on) << day;
        EXPECT_EQ(Rows(Fixture(c.today, false).TodayList()), c.off) << day;
    }
}

TEST(HolidayViews, TheWeekTakesEachDaysHolidaysByItsOwnYear)
{
    using Lines = std::vector<std::string>;
    // Each case runs with HOLIDAY on and off, and neither run raises a holiday notice. On changes
    // the names of 4/29 and 5/4, and adds 2026/1/1 across the new year.
    const struct {
        year_month_day today;
        bool startInWeek;
        Lines on, off;
    } cases[] = {
        // Across New Year the law's New Year's Day comes in; the table's rows keep to this year.
        {2025y / 12 / 28, false, {"[2025/12/31水曜]★ 大晦日です", "[2026/01/01木曜]★ 元日です"}, {"[2025/12/31水曜]★ 大晦日です"}},
        {2025y / 4 / 28, true,
         {"[2025/04/29火曜]★ 昭和の日です", "[2025/05/01木曜]★ メーデーです", "[2025/05/03土曜]★ 憲法記念日です",
          "[2025/05/04日曜]★ みどりの日です", "[2025/05/05月曜]★ こどもの日です", "[2025/05/05月曜]★ 立夏です"},
         {"[2025/04/29火曜]★ みどりの日です", "[2025/05/01木曜]★ メーデーです", "[2025/05/03土曜]★ 憲法記念日です",
          "[2025/05/04日曜]★ 国民の休日です", "[2025/05/05月曜]★ こどもの日です", "[2025/05/05月曜]★ 立夏です"}},
    };
    for (const auto& c : cases) {
        for (const bool holiday : {true, false}) {
            ViewFixture fx = Fixture(c.today, holiday);
            fx.settings.STARTWK = c.startInWeek;
            const ViewResult r = fx.WeekList();
            EXPECT_EQ(Texts(r), holiday ? c.on : c.off) << MakeToday(c.today).text << " HOLIDAY=" << holiday;
            EXPECT_FALSE(r.holidayNotice);
        }
    }
}

TEST(HolidayViews, SwitchedOffBuiltInEventsShowNoHolidayEither)
{
    // 2025/1/13 is a law holiday, yet with built-in events off, or never loaded, both views stay
    // empty.
    for (const bool tableFilled : {true, false}) {
        ViewFixture fx = Fixture(2025y / 1 / 13, true);
        fx.settings.ONEVENT = tableFilled;  // off now, or off at start-up and on again since
        fx.builtIns = tableFilled;
        fx.settings.STARTWK = true;
        EXPECT_EQ(Texts(fx.TodayList()), std::vector<std::string>{}) << tableFilled;
        EXPECT_EQ(Texts(fx.WeekList()), std::vector<std::string>{}) << tableFilled;
    }
}

TEST(HolidayViews, TheListFilesYearsAreShownAsItNamesThem)
{
    // The first line is a plain heading rather than the published one, and the list still serves
    // 2025. It holds only four days.
    const HolidayCalendar calendar(ParseHolidayFile(
        Sj("見出し\r\n2025/1/1,元日\r\n2025/2/24,休日\r\n2025/11/23,勤労感謝の日\r\n2025/11/24,休日\r\n")));
    ViewFixture fx = Fixture(2025y / 2 / 24, true);
    // fx keeps only a pointer, so calendar has to outlive every view built from fx.
    fx.holidays = &calendar;
    // 2/24 takes the list's own name rather than a computed one.
    EXPECT_EQ(Texts(fx.TodayList()), std::vector<std::string>{"★★今日は休日です"});
    fx.today = 2025y / 1 / 13;  // not in the list: a list year replaces the computed one whole
    EXPECT_EQ(Texts(fx.TodayList()), std::vector<std::string>{});
    fx.today = 2026y / 1 / 12;
    // 2026 is not in the list, so its days are computed.
    EXPECT_EQ(Texts(fx.TodayList()), std::vector<std::string>{"★★今日は成人の日です"});
}

TEST(HolidayViews, AListThatCannotBeUsedIsToldByTheViewsThatShowHolidays)
{
    // The second line lacks its comma, so the list is refused and the calendar falls back to
    // computed days.
    const HolidayCalendar calendar(ParseHolidayFile(Sj("見出し\r\n2025/1/13 成人の日\r\n")));
    // The notice appears only with HOLIDAY on, built-in events on (ONEVENT false) and a schedule
    // that has lines. ONEVENT true is the switched-off case.
    const struct {
        const char* what;
        bool holiday, onevent, emptySchedule;
        bool told;
    } cases[] = {
        {"shown", true, false, false, true},
        {"the option off", false, false, false, false},
        {"built-in events off", true, true, false, false},
        {"empty schedule: no view of today", true, false, true, false},
    };
    for (const auto& c : cases) {
        ViewFixture fx = Fixture(2025y / 1 / 13, c.holiday);
        fx.holidays = &calendar;
        fx.settings.ONEVENT = c.onevent;
        if (c.emptySchedule) fx.lines.clear();
        const ViewResult today = fx.TodayList();
        EXPECT_EQ(today.holidayNotice.has_value(), c.told) << c.what;
        if (c.told) {
            EXPECT_EQ(ToUtf8(*today.holidayNotice), kBadListMessage);
            // The notice is the only message the today view gives.
            EXPECT_EQ(Utf8(AllMessages(today)), std::vector<std::string>{kBadListMessage});
            // The computed days in its place.
            EXPECT_EQ(Texts(today), std::vector<std::string>{"★★今日は成人の日です"});
        }
        // The week view is checked only where the schedule has lines, and it must agree with the
        // today view about the notice.
        if (!c.emptySchedule) {
            EXPECT_EQ(fx.WeekList().holidayNotice.has_value(), c.told) << c.what;
        }
    }
}
