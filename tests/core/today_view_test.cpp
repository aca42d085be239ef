/*
 * Checks the today list that the fixture's TodayList builds from a start-up day, the settings and
 * the stored lines. Each test fills a ViewFixture, reads the ViewResult through the Rows, Texts,
 * Heads and Messages helpers, and pins which lines are due, which are announced ahead with a
 * countdown, and the order of the sections. Other cases show that a malformed line stops only the
 * scan that reads it, that an empty or unusable schedule leaves the previous rows in place, and
 * how the heading, colour and picture are picked.
 */
#include <gtest/gtest.h>

#include "ViewFixture.h"
#include "core/store/ScheduleLine.h"

using namespace quendaris;
using namespace quendaris::testing;
using namespace std::chrono;

TEST(TodayView, SectionsComeInTheirOrder)
{
    ViewFixture fx;
    // 2024-01-01 is a Monday, so W2 means weekday 2 is Monday; the later cases match W4 to a
    // Wednesday and W6 to a Friday.
    fx.today = 2024y / 1 / 1;  // a Monday: W2, A2
    fx.builtIns = true;
    // Month and day match the start-up day, so the birthday greeting closes the list.
    fx.settings.BRTHDAY = "90/01/01";
    fx.lines = {
        "24/01/04 03 1 会議",
        "@@/01/12 15 2 記念日",
        "@@/@@/05 05 3 月例",
        "24/01/03 00 6 旅行 ▼FROM▼23/12/30",
        "@@/@@/W2 00 4 ゴミ出し",
        "@@/@@/W2*00 4 隠し",    // hidden: neither due nor announced
        "24/01/01 05 7 七番",    // an unknown kind is never due and has no date
        "24/01/02 00 1 明日",    // no lead days, so no notice
        "@@/@@/A2 00 5 第一月曜",
        "@@/@@/01 00 3 月初",
        "@@/01/01 00 2 ケーキ",
        "24/01/01 00 1 歯医者",
    };
    // Going by the expectation, the sections are: built-in event, due lines sorted by text,
    // periods, then countdown notices by days left, then the New Year and birthday greetings.
    const ViewResult r = fx.TodayList();

    // Due one-offs, yearly, monthly and weekday entries share one section sorted by text, so
    // "24/..." sorts before "@@/01/..." and that before "@@/@@/...". The period is listed under
    // today's date in its own section. A countdown shows as [後%2d日]: 会議 is 4 Jan with 03 lead
    // days, so 3 days; 月例 is the 5th, 4 days; 記念日 is 12 Jan, 11 days, within its 15.
    EXPECT_EQ(Rows(r), (std::vector<std::string> {
                           "@@/01/01 00 2 |★★今日は元日です",
                           "24/01/01 00 1 |歯医者",
                           "@@/01/01 00 2 |ケーキ",
                           "@@/@@/01 00 3 |月初",
                           "@@/@@/A2 00 5 |第一月曜",
                           "@@/@@/W2 00 4 |ゴミ出し",
                           "24/01/01 00 6 |旅行 ▼FROM▼23/12/30",
                           "24/01/04 03 1 |[後 3日] 会議",
                           "@@/@@/05 05 3 |[後 4日] 月例",
                           "@@/01/12 15 2 |[後11日] 記念日",
                           "@@/01/01 00 2 |☆新年あけましておめでとうございます☆",
                           "@@/01/01 00 2 |☆誕生日おめでとう☆ これからも頑張ってくださいね",
                       }));
    EXPECT_TRUE(r.messages.empty()) << ::testing::PrintToString(Messages(r));
    // The hidden 隠し line raises startBlink, though it is itself never listed.
    EXPECT_TRUE(r.startBlink);
    EXPECT_EQ(r.mode, ViewMode::Today);
    EXPECT_EQ(r.printEnabled, true);
}

// Proves sorting inside each section by disturbing the store order on purpose.
TEST(TodayView, EachSectionSortsWhatItGathers)
{
    ViewFixture fx;  // Wednesday 8 May 2024
    fx.lines = {
        "24/05/01 00 1 済",
        "24/05/08 00 1 歯医者",
        "24/05/10 00 6 b出張 ▼FROM▼24/05/07",  // stored before A旅行, listed after it once both carry today's date
        "24/05/20 00 6 A旅行 ▼FROM▼24/05/01",
        "24/05/18 10 1 X",  // 10 days ahead
        "24/05/17 10 1 Y",  // 9 days ahead: nearer, so first
        "@@/05/11 05 2 記念",
        "24/05/11 03 1 会議",
    };
    ScheduleList schedule = fx.Schedule();
    // A change made in place keeps the line's index, leaving the store out of order.
    schedule.ReplaceAt(schedule.IndexOfFirst(Sj("24/05/01 00 1 済")), Sj("@@/@@/W4 00 4 ゴミ"));
    // The line at index 0 is now the weekly W4 entry, yet the expectation below puts 歯医者 first:
    // the due section sorts by text, not by store order.
    ASSERT_EQ(ToUtf8(schedule[0]), "@@/@@/W4 00 4 ゴミ");

    // X and Y carry 10 lead days: Y at 9 days comes before X at 10. 会議 and 記念 are both 3 days
    // ahead; 記念 is stored first, yet 会議 is listed first, as the lower text.
    EXPECT_EQ(Rows(fx.TodayList(schedule)), (std::vector<std::string> {
                                                 "24/05/08 00 1 |歯医者",
                                                 "@@/@@/W4 00 4 |ゴミ",
                                                 "24/05/08 00 6 |A旅行 ▼FROM▼24/05/01",
                                                 "24/05/08 00 6 |b出張 ▼FROM▼24/05/07",
                                                 "24/05/11 03 1 |[後 3日] 会議",
                                                 "@@/05/11 05 2 |[後 3日] 記念",
                                                 "24/05/17 10 1 |[後 9日] Y",
                                                 "24/05/18 10 1 |[後10日] X",
                                             }));
}

// IsDueToday gives true or false for a readable line and nullopt for one it cannot read.
TEST(TodayView, DueRuleByKind)
{
    struct Case {
        year_month_day today;
        const char* line;
        std::optional<bool> due;
    } cases[] = {
        // Friday 23 February 2024 is both the fourth and the last Friday: W6, D6, F6.
        {2024y / 2 / 23, "24/02/23 00 1 x", true},
        {2024y / 2 / 23, "24/02/22 00 1 x", false},
        {2024y / 2 / 23, "24/02/23 00 6 x ▼FROM▼24/02/01", true},  // by its end date
        {2024y / 2 / 23, "@@/02/23 00 2 x", true},
        {2024y / 2 / 23, "@@/03/23 00 2 x", false},
        {2024y / 2 / 23, "@@/@@/23 00 3 x", true},
        {2024y / 2 / 23, "@@/@@/W6 00 4 x", true},
        {2024y / 2 / 23, "@@/@@/W5 00 4 x", false},
        {2024y / 2 / 23, "@@/@@/D6 00 5 x", true},
        {2024y / 2 / 23, "@@/@@/F6 00 5 x", true},
        {2024y / 2 / 23, "@@/@@/C6 00 5 x", false},
        {2024y / 2 / 23, "@@/@@/F5 00 5 x", false},
        {2024y / 2 / 23, "@@/02/23*05 2 x", true},  // hide mark and lead days are not looked at
        {2024y / 2 / 16, "@@/@@/F6 00 5 x", false},
        {2024y / 2 / 16, "@@/@@/C6 00 5 x", true},
        {2024y / 5 / 31, "@@/@@/E6 00 5 x", true},  // fifth and last Friday
        {2024y / 5 / 31, "@@/@@/F6 00 5 x", true},
        {2024y / 5 / 31, "@@/@@/D6 00 5 x", false},
        {1990y / 1 / 1, "90/01/01 00 1 x", true},
        {2089y / 1 / 1, "89/01/01 00 1 x", true},
        {2024y / 2 / 23, "24/02/23 00 7 x", false},  // unknown kinds are never due
        {2024y / 2 / 23, "24/02/23 00 0 x", false},
        {2024y / 2 / 23, "@@/02/23 00 X x", std::nullopt},
        {2024y / 2 / 23, "@@/02/23 00 1 x", std::nullopt},  // a one-off needs a numeric year
        {2024y / 2 / 23, "2X/02/23 00 6 x ▼FROM▼24/02/01", std::nullopt},
    };
    // The nth-weekday letters run A to F: C6 matches 16 Feb 2024, the third Friday; D6 matches 23
    // Feb, the fourth; E6 matches 31 May, the fifth; and F6 matches whichever Friday is last in
    // its month. The 90/01/01 and 89/01/01 lines match in 1990 and 2089 alike, since the due scan
    // compares the date as text.
    for (const auto& c : cases) {
        const Today t = MakeToday(c.today);
        // The Sj call turns the UTF-8 case text into the stored encoding before IsDueToday sees
        // it.
        EXPECT_EQ(IsDueToday(Sj(c.line), t), c.due) << t.text << " " << c.line;
    }
}

// Runs each line alone on one day, so a row appears only by that line's own due or notice rule.
TEST(TodayView, NoticesAndPeriodsDayByDay)
{
    using V = std::vector<std::string>;
    struct Case {
        const char* line;
        year_month_day today;
        V rows;
    } cases[] = {
        {"24/05/28 20 1 締切", 2024y / 5 / 7, {}},
        {"24/05/28 20 1 締切", 2024y / 5 / 8, {"24/05/28 20 1 |[後20日] 締切"}},
        {"24/05/28 20 1 締切", 2024y / 5 / 18, {"24/05/28 20 1 |[後10日] 締切"}},
        {"24/05/28 20 1 締切", 2024y / 5 / 19, {"24/05/28 20 1 |[後 9日] 締切"}},
        {"24/05/28 20 1 締切", 2024y / 5 / 27, {"24/05/28 20 1 |[後 1日] 締切"}},
        {"24/05/28 20 1 締切", 2024y / 5 / 28, {"24/05/28 20 1 |締切"}},
        {"24/05/28 20 1 締切", 2024y / 5 / 29, {}},
        {"24/05/30 21 1 範囲外", 2024y / 5 / 10, {}},  // more than 20 lead days announces nothing
        {"24/05/09 00 1 明日", 2024y / 5 / 8, {}},
        {"@@/05/09*05 2 隠し", 2024y / 5 / 8, {}},
        {"@@/@@/W6 05 4 金曜", 2024y / 5 / 8, {}},  // weekly entries have no date to count down to
        {"00/01/02 03 1 初詣", 1999y / 12 / 31, {"00/01/02 03 1 |[後 2日] 初詣"}},

        // A period is announced before its start and listed under today's date inside its range.
        {"24/05/10 02 6 出張 ▼FROM▼24/05/07", 2024y / 5 / 4, {}},
        {"24/05/10 02 6 出張 ▼FROM▼24/05/07", 2024y / 5 / 5, {"24/05/10 02 6 |[後 2日] 出張 ▼FROM▼24/05/07"}},
        {"24/05/10 02 6 出張 ▼FROM▼24/05/07", 2024y / 5 / 6, {"24/05/10 02 6 |[後 1日] 出張 ▼FROM▼24/05/07"}},
        {"24/05/10 02 6 出張 ▼FROM▼24/05/07", 2024y / 5 / 7, {"24/05/07 02 6 |出張 ▼FROM▼24/05/07"}},
        {"24/05/10 02 6 出張 ▼FROM▼24/05/07", 2024y / 5 / 9, {"24/05/09 02 6 |出張 ▼FROM▼24/05/07"}},
        {"24/05/10 02 6 出張 ▼FROM▼24/05/07", 2024y / 5 / 10, {"24/05/10 02 6 |出張 ▼FROM▼24/05/07"}},
        {"24/05/10 02 6 出張 ▼FROM▼24/05/07", 2024y / 5 / 11, {}},
        {"00/01/03 00 6 年越し ▼FROM▼99/12/30", 2000y / 1 / 2, {"00/01/02 00 6 |年越し ▼FROM▼99/12/30"}},
        {"24/05/10*00 6 秘 ▼FROM▼24/05/07", 2024y / 5 / 8, {"24/05/08*00 6 |秘 ▼FROM▼24/05/07"}},

        // Monthly entries roll into the next month, and the next year after December.
        {"@@/@@/05 10 3 月例", 2024y / 12 / 28, {"@@/@@/05 10 3 |[後 8日] 月例"}},
        {"@@/@@/05 10 3 月例", 2024y / 12 / 5, {"@@/@@/05 10 3 |月例"}},
        {"@@/@@/03 05 3 月例", 2024y / 1 / 31, {"@@/@@/03 05 3 |[後 3日] 月例"}},
        {"@@/@@/31 05 3 月末", 2024y / 4 / 27, {}},  // there is no 31 April
        {"@@/@@/31 05 3 月末", 2024y / 4 / 30, {}},
        {"@@/@@/31 05 3 月末", 2024y / 5 / 27, {"@@/@@/31 05 3 |[後 4日] 月末"}},

        // Yearly entries are announced within the same calendar year only.
        {"@@/01/03 10 2 年始", 2024y / 12 / 28, {}},
        {"@@/02/29 05 2 閏日", 2023y / 2 / 25, {}},
        {"@@/02/29 05 2 閏日", 2024y / 2 / 25, {"@@/02/29 05 2 |[後 4日] 閏日"}},
    };
    // 締切 has 20 lead days: 8 May is exactly 20 days before 28 May and is announced, 7 May at 21
    // days is not, and after the date nothing shows. A period counts down to its start, 7 May, so
    // with 02 lead days it first shows on 5 May. Inside its range the head is rewritten to today's
    // date, the hide mark included, as the 秘 row keeps "*". A monthly @@/@@/05 seen on 28 December
    // counts 8 days to 5 January.
    for (const auto& c : cases) {
        ViewFixture fx;
        fx.today = c.today;
        fx.lines = {c.line};
        // A fresh fixture per case keeps one case's schedule or settings from leaking into the
        // next.
        const ViewResult r = fx.TodayList();
        EXPECT_EQ(Rows(r), c.rows) << c.line << " seen on " << MakeToday(c.today).text;
        EXPECT_TRUE(r.messages.empty()) << c.line;
    }
}

// The New Year line shows on every 1 January; the built-in 元日 row shows only while ONEVENT is
// false.
TEST(TodayView, NewYearAndBirthdayLines)
{
    const std::string newYear = "☆新年あけましておめでとうございます☆";
    const std::string birthday = "☆誕生日おめでとう☆ これからも頑張ってくださいね";
    struct Case {
        year_month_day today;
        const char* brthday;
        bool onevent;
        std::vector<std::string> texts;
    } cases[] = {
        {2024y / 1 / 1, "", false, {"★★今日は元日です", newYear}},
        {2024y / 1 / 1, "", true, {newYear}},  // the greetings do not belong to the built-in table
        {2024y / 1 / 1, "90/01/01", true, {newYear, birthday}},
        {2024y / 1 / 2, "90/01/01", true, {}},
        {2024y / 5 / 8, "85/05/08", true, {birthday}},
        {2024y / 5 / 8, "85/05/09", true, {}},
        {2024y / 2 / 29, "88/02/29", true, {birthday}},
        {2023y / 2 / 28, "88/02/29", true, {}},
        {2023y / 3 / 1, "88/02/29", true, {}},
        {2024y / 5 / 8, "", true, {}},
    };
    // The birthday greeting needs the exact month and day: a 29 February birthday shows in 2024
    // but neither on 28 February nor on 1 March 2023, and an empty BRTHDAY gives none.
    for (const auto& c : cases) {
        ViewFixture fx;
        fx.today = c.today;
        fx.builtIns = true;
        fx.settings.ONEVENT = c.onevent;
        fx.settings.BRTHDAY = c.brthday;
        fx.lines = {"@@/@@/W8 00 4 x"};  // a schedule that is not empty but lists nothing
        const ViewResult r = fx.TodayList();
        EXPECT_EQ(Texts(r), c.texts) << MakeToday(c.today).text << " birthday '" << c.brthday << "'";
        // Greetings and built-in rows all carry a head that starts like a yearly key.
        for (const auto& head : Heads(r)) EXPECT_EQ(head.substr(0, 3), "@@/");
    }
}

// Each of the due, period and notice scans stops at the first line it cannot read, keeps what it
// gathered so far and adds one kBadFormatText message.
TEST(TodayView, BadLineStopsOnlyItsOwnSection)
{
    const std::string bad = kBadFormatText;
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        std::vector<std::string> rows;
        size_t badMessages;
    } cases[] = {
        {"a kind that is no number stops the due scan only",
         {
             "24/05/08 00 1 歯医者",
             "24/05/10 03 1 会議",
             "24/05/20 00 6 旅 ▼FROM▼24/05/01",
             "@@/05/08 00 2 記念",
             "@@/@@/08 00 X 壊れ",  // no lead days: the notice scan never reads its kind
             "@@/@@/W4 00 4 ゴミ",   // after the bad line: not gathered
         },
         {
             "24/05/08 00 1 |歯医者",
             "@@/05/08 00 2 |記念",
             "24/05/08 00 6 |旅 ▼FROM▼24/05/01",
             "24/05/10 03 1 |[後 2日] 会議",
             "@@/05/08 00 2 |☆誕生日おめでとう☆ これからも頑張ってくださいね",
         },
         1},
        {"one message per section, each keeping what it gathered",
         {
             "24/05/08 00 1 歯医者",
             "24/05/09 05 1 会議",
             "24/05/20 00 6 旅 ▼FROM▼24/13/01",   // start date is no calendar day
             "24/05/31 00 6 遠足 ▼FROM▼24/05/01",  // covers today, but after the bad period
             "2X/05/09 03 1 壊れ",                 // year is no number: due and notice scans stop
             "@@/05/08 00 2 記念",
             "@@/05/10 05 2 花",
         },
         {
             "24/05/08 00 1 |歯医者",
             "24/05/09 05 1 |[後 1日] 会議",
             "@@/05/08 00 2 |☆誕生日おめでとう☆ これからも頑張ってくださいね",
         },
         3},
        {"a one-off date that is no calendar day fails only where it is read",
         {
             "24/02/30 05 1 壊れ",  // due scan: compared as text, no failure; notice scan: stops
             "24/05/09 05 1 会議",
             "@@/05/08 00 2 記念",
         },
         {
             "@@/05/08 00 2 |記念",
             "@@/05/08 00 2 |☆誕生日おめでとう☆ これからも頑張ってくださいね",
         },
         1},
    };
    // In the second case the bad start date stops the period scan, so 遠足 is missed; 2X/05/09 stops
    // both the due scan, losing 記念, and the notice scan, losing 花, for three messages. In the
    // third, 24/02/30 passes the due scan as text but stops the notice scan, so 会議 gets no
    // countdown.
    for (const auto& c : cases) {
        ViewFixture fx;  // 8 May 2024
        fx.settings.BRTHDAY = "90/05/08";
        fx.lines = c.lines;
        const ViewResult r = fx.TodayList();
        EXPECT_EQ(Rows(r), c.rows) << c.what;
        EXPECT_EQ(Messages(r), std::vector<std::string>(c.badMessages, bad)) << c.what;
        // Rows were still listed in every case, so printing stays on.
        EXPECT_EQ(r.printEnabled, true) << c.what;
    }
}

// When the whole schedule is refused, the result keeps the rows already shown and carries a single
// message.
TEST(TodayView, UnusableScheduleKeepsThePreviousList)
{
    const std::vector<ViewRow> shown = {Row("24/05/04 00 1 ", "昨日の予定")};
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        std::vector<ViewRow> previous;
        const char* message;
        bool blink;
    } cases[] = {
        {"empty, nothing shown", {}, {}, kEmptyScheduleText, false},
        {"empty, rows shown", {}, shown, kEmptyScheduleText, false},
        {"bad column 9", {"24/05/05#00 1 形式", "@@/05/05 00 2 記念"}, shown, kBadFormatText, false},
        {"too short", {"24/05/05 00 1"}, {}, kBadFormatText, false},
        {"bad layout beside a hidden line", {"@@/@@/W1*00 4 隠し", "24/05/05 00x1 形式"}, shown, kBadFormatText, true},
    };
    // A '#' in column 9, a line without text, or a stray character in the layout rejects the whole
    // file, even beside valid lines.
    for (const auto& c : cases) {
        ViewFixture fx;
        fx.today = 2024y / 5 / 5;  // a day with built-in events, which must not be listed either
        fx.builtIns = true;
        fx.settings.BRTHDAY = "90/05/05";
        fx.lines = c.lines;
        fx.previous = c.previous;
        // The birthday and the built-in events of 5 May are left out as well, since nothing new is
        // listed.
        const ViewResult r = fx.TodayList();
        EXPECT_EQ(r.rows, c.previous) << c.what;
        EXPECT_EQ(Messages(r), std::vector<std::string> {c.message}) << c.what;
        // Printing follows whether previous rows remain, and only the hidden line in the last case
        // raises the blink.
        EXPECT_EQ(r.printEnabled, !c.previous.empty()) << c.what;
        EXPECT_EQ(r.startBlink, c.blink) << c.what;
        EXPECT_EQ(r.mode, ViewMode::Today) << c.what;
    }
}

// The heading is written from the clock in full-width digits while the rows come from the start-up
// day.
TEST(TodayView, HeadingComesFromTheClockAndTheListFromTheStartUpDay)
{
    struct Case {
        year_month_day startUp;
        LocalTime now;
        const char* heading;
    } cases[] = {
        {2024y / 5 / 8, MakeLocalTime(2024y / 5 / 8, 9), "今日（２０２４年５月８日 水曜日）の予定です"},
        {2024y / 5 / 7, MakeLocalTime(2024y / 5 / 8, 0, 10), "今日（２０２４年５月８日 水曜日）の予定です"},
        {2024y / 10 / 10, MakeLocalTime(2024y / 10 / 10, 23, 59), "今日（２０２４年１０月１０日 木曜日）の予定です"},
        {2000y / 1 / 5, MakeLocalTime(2000y / 1 / 5, 12), "今日（２０００年１月５日 水曜日）の予定です"},
    };
    for (const auto& c : cases) {
        ViewFixture fx;
        fx.today = c.startUp;
        fx.now = c.now;
        // substr(2) drops the century digits, so the stored line starts with the start-up day as
        // YY/MM/DD and is due on it.
        fx.lines = {DateText(c.startUp).substr(2) + " 00 1 起動日の予定"};
        const ViewResult r = fx.TodayList();
        // In the second case the program started on 7 May but the clock reads 00:10 on 8 May, and
        // the heading names 8 May.
        EXPECT_EQ(ToUtf8(r.heading), c.heading);
        EXPECT_EQ(r.headingColour, kTodayHeadingColour);
        EXPECT_EQ(Texts(r), std::vector<std::string> {"起動日の予定"}) << c.heading;
        EXPECT_TRUE(r.messages.empty());
    }
}

// GIRLTDY passes through as the picture index from 0 to 5; -1 and 6 give no picture, with or
// without lines.
TEST(TodayView, PictureChoiceAndPictureFiles)
{
    const std::pair<int, std::optional<int>> cases[] = {{-1, std::nullopt}, {0, 0}, {3, 3}, {5, 5}, {6, std::nullopt}};
    for (auto [girl, picture] : cases) {
        ViewFixture fx;
        fx.settings.GIRLTDY = girl;
        fx.settings.GIRLWEK = 2;  // the week view's choice plays no part here
        fx.lines = {"@@/@@/W8 00 4 x"};
        EXPECT_EQ(fx.TodayList().picture, picture) << girl;
        fx.lines = {};  // also on an empty schedule
        EXPECT_EQ(fx.TodayList().picture, picture) << girl;
    }
    ViewFixture fx;
    fx.lines = {"@@/@@/W8 00 4 x"};
    // reloadPictureFiles simply follows USEBMPF.
    EXPECT_FALSE(fx.TodayList().reloadPictureFiles);
    fx.settings.USEBMPF = true;
    EXPECT_TRUE(fx.TodayList().reloadPictureFiles);
}
