/*
 * Tests the built-in table of dated events: every row of one year, the two rows whose dates move
 * with the start-up year, and what the today and week views list from the table. Expected rows are
 * written in UTF-8 and compared after ToUtf8. The table is read by index, so a row's place in the
 * table is part of what is checked.
 */
#include <gtest/gtest.h>

#include "ViewFixture.h"

using namespace quendaris;
using namespace quendaris::testing;
using namespace std::chrono;

namespace {

// Builds the common row form; Event("01/01", "元日") gives "@@/01/01 00 2 ★★今日は元日です".
std::string Event(const char* monthDay, const std::string& name)
{
    return std::string("@@/") + monthDay + " 00 2 ★★今日は" + name + "です";
}

}  // namespace

TEST(BuiltInEvents, EveryRowOfAKnownYear)
{
    const std::string expected[65] = {
        Event("01/01", "元日"),
        Event("01/02", "初荷"),
        Event("01/04", "御用始め"),
        Event("01/14", "成人の日"),
        Event("01/26", "文化財防火デー"),
        Event("02/03", "節分"),
        Event("02/04", "立春"),
        Event("02/11", "建国記念の日"),
        Event("02/14", "バレンタインデー"),
        Event("03/03", "ひなまつり"),
        Event("03/07", "消防記念日"),
        Event("03/08", "国際婦人デー"),
        Event("03/14", "ホワイトデー"),
        Event("03/21", "国際人種差別撤廃デー"),
        Event("03/22", "放送記念日"),
        Event("03/23", "世界気象デー"),
        Event("03/25", "電気記念日"),
        Event("04/07", "世界保健デー"),
        "@@/04/10 00 2 ★★今日～婦人週間の始まりです",
        Event("04/18", "発明の日"),
        Event("04/20", "逓信記念日"),
        Event("04/29", "みどりの日"),
        Event("05/01", "メーデー"),
        Event("05/03", "憲法記念日"),
        Event("05/04", "国民の休日"),
        Event("05/05", "こどもの日"),
        Event("05/05", "立夏"),
        Event("05/31", "世界禁煙デー"),
        Event("06/01", "電波の日"),
        Event("06/05", "世界環境デー"),
        Event("06/07", "計量記念日"),
        Event("06/10", "時の記念日"),
        Event("06/21", "夏至"),
        Event("06/23", "沖縄慰霊の日"),
        Event("07/07", "七夕"),
        Event("07/11", "世界人口デー"),
        Event("07/15", "盆"),
        Event("07/20", "海の記念日"),
        Event("07/22", "大暑"),
        Event("08/01", "水の日"),
        Event("08/07", "立秋"),
        Event("08/15", "終戦記念日"),
        Event("09/01", "防災の日"),
        Event("09/08", "国際識字デー"),
        Event("09/15", "敬老の日"),
        Event("09/23", "秋分"),
        Event("10/14", "体育の日"),
        Event("10/14", "全国育樹祭"),
        Event("10/18", "統計の日"),
        Event("10/23", "電信電話記念日"),
        Event("10/26", "原子力の日"),
        Event("11/03", "文化の日"),
        Event("11/07", "立冬"),
        Event("11/17", "将棋の日"),
        Event("11/23", "勤労感謝の日"),
        Event("12/01", "世界エイズデー"),
        Event("12/08", "太平洋戦争開戦記念日"),
        Event("12/09", "障害者の日"),
        Event("12/10", "人権デー"),
        Event("12/21", "冬至"),
        Event("12/23", "天皇誕生日"),
        Event("12/24", "クリスマスイブ"),
        Event("12/25", "クリスマス"),
        Event("12/28", "御用納め"),
        Event("12/31", "大晦日"),
    };
    // 2002 is a year in which both moving rows have a date, so all 65 rows follow the common form
    // except row 19.
    const BuiltInEvents table = LoadBuiltInEvents(2002);
    for (size_t i = 0; i < 65; ++i) EXPECT_EQ(ToUtf8(table[i]), expected[i]) << "row " << i + 1;

    // The stored bytes themselves, not only their reading.
    EXPECT_EQ(table[0], "@@/01/01 00 2 \x81\x9a\x81\x9a\x8d\xa1\x93\xfa\x82\xcd\x8c\xb3\x93\xfa\x82\xc5\x82\xb7");
    EXPECT_EQ(table[18],
              "@@/04/10 00 2 \x81\x9a\x81\x9a\x8d\xa1\x93\xfa\x81\x60\x95\x77\x90\x6c\x8f\x54\x8a\xd4\x82\xcc\x8e\x6e"
              "\x82\xdc\x82\xe8\x82\xc5\x82\xb7");
}

// Rows 4 and 47 carry a date for 1999 to 2005 only: 1999 keeps 01/15 and 10/10, while 2000 to 2005
// take the second Monday, as 2002 gives 01/14 and 10/14. Other years, earlier or later, get a
// warning row dated 01/02 or 10/02 in the same place.
TEST(BuiltInEvents, MovingRowsFollowTheStartUpYear)
{
    const std::string comingOfAgeWarning = "@@/01/02 00 2 警告：旧バージョンのため「成人の日」が不明";
    const std::string sportsWarning = "@@/10/02 00 2 警告：旧バージョンのため「体育の日」が不明";
    struct Case {
        int year;
        std::string row4, row47;
    } cases[] = {
        {1998, comingOfAgeWarning, sportsWarning},
        {1999, Event("01/15", "成人の日"), Event("10/10", "体育の日")},
        {2000, Event("01/10", "成人の日"), Event("10/09", "体育の日")},
        {2001, Event("01/08", "成人の日"), Event("10/08", "体育の日")},
        {2002, Event("01/14", "成人の日"), Event("10/14", "体育の日")},
        {2003, Event("01/13", "成人の日"), Event("10/13", "体育の日")},
        {2004, Event("01/12", "成人の日"), Event("10/11", "体育の日")},
        {2005, Event("01/10", "成人の日"), Event("10/10", "体育の日")},
        {2006, comingOfAgeWarning, sportsWarning},
        {2024, comingOfAgeWarning, sportsWarning},
    };
    for (const auto& c : cases) {
        const BuiltInEvents table = LoadBuiltInEvents(c.year);
        EXPECT_EQ(ToUtf8(table[3]), c.row4) << c.year;
        EXPECT_EQ(ToUtf8(table[46]), c.row47) << c.year;
        // The fixed rows do not move with the year.
        EXPECT_EQ(ToUtf8(table[0]), Event("01/01", "元日")) << c.year;
        EXPECT_EQ(ToUtf8(table[18]), "@@/04/10 00 2 ★★今日～婦人週間の始まりです") << c.year;
        EXPECT_EQ(ToUtf8(table[25]), Event("05/05", "こどもの日")) << c.year;
        // No year leaves a gap: the warning fills the place of a date that is not known.
        for (size_t i = 0; i < 65; ++i) EXPECT_FALSE(table[i].empty()) << c.year << " row " << i + 1;
    }
}

TEST(BuiltInEvents, TodayViewListsTheDaysRowsInTableOrder)
{
    struct Case {
        year_month_day today;
        std::vector<std::string> rows;
    } cases[] = {
        {2002y / 5 / 5, {"@@/05/05 00 2 |★★今日はこどもの日です", "@@/05/05 00 2 |★★今日は立夏です"}},
        {2002y / 10 / 14, {"@@/10/14 00 2 |★★今日は体育の日です", "@@/10/14 00 2 |★★今日は全国育樹祭です"}},
        {2002y / 1 / 14, {"@@/01/14 00 2 |★★今日は成人の日です"}},
        {1999y / 1 / 15, {"@@/01/15 00 2 |★★今日は成人の日です"}},
        {1999y / 10 / 10, {"@@/10/10 00 2 |★★今日は体育の日です"}},
        {2006y / 1 / 2,
         {"@@/01/02 00 2 |★★今日は初荷です", "@@/01/02 00 2 |警告：旧バージョンのため「成人の日」が不明"}},
        {2006y / 1 / 9, {}},  // the second Monday is not known after 2005
        {2006y / 10 / 2, {"@@/10/02 00 2 |警告：旧バージョンのため「体育の日」が不明"}},
        {2024y / 4 / 10, {"@@/04/10 00 2 |★★今日～婦人週間の始まりです"}},
        {2002y / 10 / 2, {}},
    };
    // Rows are compared as "head|text", the head being the date part up to the kind. Two rows on
    // one day keep table order: on 2006/1/2 the 初荷 row comes before the warning.
    for (const auto& c : cases) {
        ViewFixture fx;
        fx.today = c.today;
        fx.builtIns = true;
        fx.lines = {"@@/@@/W8 00 4 x"};  // not empty, lists nothing
        // The day's text names the failing case.
        EXPECT_EQ(Rows(fx.TodayList()), c.rows) << MakeToday(c.today).text;
    }
}

TEST(BuiltInEvents, SwitchedOffShowsNoRowInEitherView)
{
    struct Case {
        const char* what;
        bool onevent;
        bool tableFilled;
    } cases[] = {
        {"switched off now", true, true},
        {"switched off at start-up", false, false},  // switched on again later: nothing until the next start
        {"switched off throughout", true, false},
    };
    // The three cases cover combinations of ONEVENT and a filled or empty table. In each one both
    // views list only the stored line, so no built-in row for 05/05 appears.
    for (const auto& c : cases) {
        ViewFixture fx;
        fx.today = 2002y / 5 / 5;
        fx.settings.ONEVENT = c.onevent;
        fx.settings.STARTWK = true;
        fx.builtIns = c.tableFilled;
        fx.lines = {"@@/05/05 00 2 記念"};
        EXPECT_EQ(Texts(fx.TodayList()), std::vector<std::string> {"記念"}) << c.what;
        EXPECT_EQ(Texts(fx.WeekList()), std::vector<std::string> {"[2002/05/05日曜]◎ 記念"}) << c.what;
    }
}
