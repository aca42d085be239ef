/*
 * Checks BuildPrintout line by line against whole expected printouts. Rows builds view rows that
 * share one date prefix, which never shows in the print, so only the numbered texts differ.
 * Printed turns each line back to UTF-8 and ends it with "|" so that trailing blanks show, and it
 * fails the test if any message was raised. Lines returns the lines untouched for byte-level
 * checks and ignores messages. The tests vary the margins, the time chart and memo switches, the
 * held memo template and the entry count, and read the layout from the result.
 */
#include <gtest/gtest.h>

#include <climits>

#include "core/common/Sjis.h"
#include "core/print/Printout.h"

using namespace quendaris;
using namespace std::chrono;

namespace {

// Every row gets the same date part "24/05/08 00 1 " and a text passed through Sj, so rows differ
// only in their text.
std::vector<ViewRow> Rows(const std::vector<std::string>& utf8Texts)
{
    std::vector<ViewRow> rows;
    for (const auto& t : utf8Texts) rows.push_back({Sj("24/05/08 00 1 "), Sj(t)});
    return rows;
}

// The printout as UTF-8, every line closed by "|" so that trailing blanks show.
std::string Printed(const std::vector<ViewRow>& rows, const Settings& s, year_month_day date = 2024y / 5 / 8)
{
    MessageList messages;
    std::string out;
    for (const auto& line : BuildPrintout(rows, s, date, messages)) out += ToUtf8(line) + "|\n";
    // A printout that raised any message fails here, even if its lines match.
    EXPECT_TRUE(messages.messages.empty());
    return out;
}

// Returns the lines without conversion and without checking messages, for tests that compare raw
// bytes or count lines.
std::vector<std::string> Lines(const std::vector<ViewRow>& rows, const Settings& s)
{
    MessageList messages;
    return BuildPrintout(rows, s, 2024y / 5 / 8, messages);
}

}  // namespace

TEST(Printout, DefaultsWithTwoEntries)
{
    // With default settings there are three empty lines above the heading and a five-blank margin,
    // followed by the time chart and the three memo lines.
    EXPECT_EQ(Printed(Rows({"歯医者", "[後 2日] 会議"}), Settings{}),
              "|\n"
              "|\n"
              "|\n"
              "                ★★★ 今日の予定 （２０２４年５月８日 水曜日）  by Quendaris32 Ver 1.40|\n"
              "|\n"
              "      1-(  ) 歯医者|\n"
              "      2-(  ) [後 2日] 会議|\n"
              "|\n"
              "|\n"
              "     ■                  A M                   ///////                   P M                  ■|\n"
              "     0     0     0     0     0     1     1     1     1     1     1     1     1     1     1     2|\n"
              "     5･････6･････7･････8･････9･････0･････1･････2･････3･････4･････5･････6･････7･････8･････9･････0|\n"
              "     |\n"
              "     |-----------------------------------------------------------------------------------------||\n"
              "     |\n"
              "     5･････6･････7･････8･････9･････0･････1･････2･････3･････4･････5･････6･････7･････8･････9･････0|\n"
              "     |\n"
              "      メモ１．|\n"
              "     -------------------------------------------------------------------------------------------|\n"
              "      メモ２．|\n"
              "     -------------------------------------------------------------------------------------------|\n"
              "      メモ３．|\n"
              "     -------------------------------------------------------------------------------------------|\n");
}

// UPSPACE 0 still leaves one empty line above the heading. Entry numbers are right-aligned in two
// columns, " 1" to "10", and the printout ends with two empty lines when neither the chart nor the
// memos are printed.
TEST(Printout, NoMarginsAndNoTemplateEndWithTheTwoEmptyLines)
{
    Settings s;
    s.UPSPACE = 0;
    s.LEFTSPC = 0;
    s.PRNTIME = false;
    s.PRNMEMO = false;
    std::vector<std::string> texts;
    for (int i = 1; i <= 10; ++i) texts.push_back("予定" + std::to_string(i));
    EXPECT_EQ(Printed(Rows(texts), s, 2025y / 1 / 1),
              "|\n"
              "           ★★★ 今日の予定 （２０２５年１月１日 水曜日）  by Quendaris32 Ver 1.40|\n"
              "|\n"
              " 1-(  ) 予定1|\n"
              " 2-(  ) 予定2|\n"
              " 3-(  ) 予定3|\n"
              " 4-(  ) 予定4|\n"
              " 5-(  ) 予定5|\n"
              " 6-(  ) 予定6|\n"
              " 7-(  ) 予定7|\n"
              " 8-(  ) 予定8|\n"
              " 9-(  ) 予定9|\n"
              "10-(  ) 予定10|\n"
              "|\n"
              "|\n");
}

TEST(Printout, MemoSectionAloneWithTheTemplateAsHeld)
{
    Settings s;
    // Any UPSPACE below zero gives no empty line at all, as the -5 and INT_MIN cases below also
    // show.
    s.UPSPACE = -1;  // no empty line above the heading
    s.LEFTSPC = 2;
    s.PRNTIME = false;
    // Held template lines are printed after the margin exactly as held. This line therefore starts
    // at the margin, while the default third memo line keeps its own leading blank, and the
    // emptied PRINT[9] prints as the margin alone.
    s.PRINT[8] = Sj("メモ１．");  // as read back from a saved file: the leading blank is gone
    s.PRINT[9] = "";
    EXPECT_EQ(Printed(Rows({"歯医者"}), s, 2024y / 12 / 31),
              "             ★★★ 今日の予定 （２０２４年１２月３１日 火曜日）  by Quendaris32 Ver 1.40|\n"
              "|\n"
              "   1-(  ) 歯医者|\n"
              "|\n"
              "|\n"
              "  メモ１．|\n"
              "  |\n"
              "   メモ２．|\n"
              "  -------------------------------------------------------------------------------------------|\n"
              "   メモ３．|\n"
              "  -------------------------------------------------------------------------------------------|\n");
}

TEST(Printout, MarginsFromOddSettings)
{
    struct Case {
        int upSpace, leftSpace;
        size_t emptyLinesAbove, margin;
    };
    // Both settings are clamped. The empty lines above come out as UPSPACE + 1 up to 1000, with
    // any negative value giving 0, and the margin is LEFTSPC limited to 0..20. For example, {2,
    // 999} gives 3 lines and a 20-blank margin.
    const Case cases[] = {
        {0, 0, 1, 0},   {20, 20, 21, 20}, {-5, -5, 0, 0},
        {2, 21, 3, 20}, {2, 999, 3, 20},  {INT_MIN, INT_MIN, 0, 0},
        {INT_MAX, INT_MAX, 1000, 20},  // no overflow, no billions of lines
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "UPSPACE " << c.upSpace << " LEFTSPC " << c.leftSpace);
        Settings s;
        s.UPSPACE = c.upSpace;
        s.LEFTSPC = c.leftSpace;
        const auto lines = Lines(Rows({"x"}), s);
        const auto heading = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return !l.empty(); });
        ASSERT_NE(heading, lines.end());
        EXPECT_EQ(size_t(heading - lines.begin()), c.emptyLinesAbove);
        // The heading has 11 blanks of its own after the margin.
        EXPECT_EQ(heading->find_first_not_of(' '), c.margin + 11);
        // heading[2] is the first entry, because one empty line follows the heading.
        EXPECT_EQ(heading[2], std::string(c.margin, ' ') + " 1-(  ) x");
        // Memo printing is on by default, so the last line is the memo rule of 91 dashes after the
        // margin.
        EXPECT_EQ(lines.back(), std::string(c.margin, ' ') + std::string(91, '-'));
    }
}

TEST(Printout, NumbersWidenFromOneHundredAndTextsPassAsBytes)
{
    Settings s;
    s.LEFTSPC = 0;
    s.PRNTIME = s.PRNMEMO = false;
    // The date part is empty, which shows that only the text part is printed.
    std::vector<ViewRow> rows(100, ViewRow{"", "x"});
    rows[0].text = "\x82\xA0\xFF\x81";  // bytes that are not all valid CP932 go out unchanged
    const auto lines = Lines(rows, s);
    // Three empty lines from the default UPSPACE, then the heading and one empty line, then 100
    // entries and the two closing empty lines. lines[5] is therefore the first entry.
    ASSERT_EQ(lines.size(), 3 + 2 + 100 + 2);
    EXPECT_EQ(lines[5], std::string(" 1-(  ) \x82\xA0\xFF\x81"));
    // Numbers up to 99 fill two columns. Number 100 takes three and is not cut, and the lines
    // already built keep their two-column alignment.
    EXPECT_EQ(lines[103], "99-(  ) x");
    EXPECT_EQ(lines[104], "100-(  ) x");
}
