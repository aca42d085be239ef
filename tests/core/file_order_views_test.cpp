// The terminal companion reads a data file's lines as the file holds them
// and sorts only what a view shows. Whatever the file's order, both views
// must come out byte for byte as from the store that loading the file gives,
// bad lines included: each scan still stops at its first bad line in the
// store's order.
#include <unistd.h>

#include <algorithm>
#include <random>

#include <gtest/gtest.h>

#include "TestFolder.h"
#include "ViewFixture.h"
#include "core/common/Bytes.h"
#include "core/store/DataFile.h"
#include "core/store/FileLines.h"
#include "core/eval/FileScan.h"
#include "core/store/ScheduleLine.h"

using namespace quendaris;
using namespace quendaris::testing;
using namespace std::chrono;

namespace {

std::vector<std::string> SplitOf(const FileLines& file)
{
    std::vector<std::string> out;
    file.ForEach([&](size_t index, std::string_view line) {
        EXPECT_EQ(index, out.size());
        out.emplace_back(line);
    });
    EXPECT_EQ(file.empty(), out.empty());
    return out;
}

// The file's lines in several orders: as loading sorts them, reversed, and
// shuffled with fixed seeds.
std::vector<std::vector<std::string>> Orders(const std::vector<std::string>& lines)
{
    std::vector<std::string> sorted = lines;
    SortLines(sorted);
    std::vector<std::vector<std::string>> orders = {sorted, {sorted.rbegin(), sorted.rend()}, lines};
    for (unsigned seed = 1; seed <= 6; ++seed) {
        std::vector<std::string> shuffled = lines;
        std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(seed));
        orders.push_back(shuffled);
    }
    return orders;
}

// Many lines of every kind around 8 May 2024, with some of every kind of
// bad line, so that a file of them is read in parts.
std::vector<std::string> ManyLines(size_t n, unsigned seed)
{
    std::mt19937 random(seed);
    const auto pick = [&](int lo, int hi) { return lo + int(random() % unsigned(hi - lo + 1)); };
    const auto two = [](int v) { return std::string(1, char('0' + v / 10)) + char('0' + v % 10); };
    const char* bodies[] = {"会議", "歯医者", "Memo", "memo", "ゴミ出し", "出張", "ｶﾞｽ点検"};
    std::vector<std::string> lines;
    for (size_t i = 0; i < n; ++i) {
        const std::string lead = random() % 3 ? "00" : two(pick(1, 20));
        const std::string body = Sj(bodies[random() % std::size(bodies)]);
        const std::string day = two(pick(1, 28));
        switch (random() % 7) {
        case 0: lines.push_back("24/05/" + day + " " + lead + " 1 " + body); break;
        case 1: lines.push_back("@@/05/" + day + " " + lead + " 2 " + body); break;
        case 2: lines.push_back("@@/@@/" + day + (random() % 9 ? " " : "*") + lead + " 3 " + body); break;
        case 3: lines.push_back("@@/@@/W" + std::to_string(pick(1, 7)) + " 00 4 " + body); break;
        case 4: lines.push_back(std::string("@@/@@/") + "ABCDEF"[random() % 6] + std::to_string(pick(1, 7)) + " 00 5 " + body); break;
        case 5: lines.push_back("24/05/" + day + " " + lead + " 6 " + body + StartMarker() + "24/05/0" + std::to_string(pick(1, 9))); break;
        default: break;
        }
    }
    for (const char* bad : {"@@/@@/08 00 X 壊れ", "24/05/20 00 6 旅 ▼FROM▼24/13/01", "24/05/12 0X 1 日数", "24/05/32 00 1 ない日"})
        for (int copies = 0; copies < 3; ++copies) lines.insert(lines.begin() + std::ptrdiff_t(random() % lines.size()), Sj(bad));
    return lines;
}

}  // namespace

TEST(FileLines, SplitsExactlyAsTheDataFileIsRead)
{
    std::vector<std::string> cases = {
        "a\r\nb\r\n", "a\nb", "a\rb\r", "a\r\n\r\nb", "a\r\r\nb", "", "\n", "\r", "\r\n", "\n\r", "\r\r\n\n",
        std::string("a\0b\n", 4),
    };
    // Line ends on both sides of the 16- and 64-byte blocks the search works in.
    for (size_t at : {14, 15, 16, 17, 62, 63, 64, 65, 127, 128}) {
        cases.push_back(std::string(at, 'x') + "\r\n" + std::string(70, 'y'));
        cases.push_back(std::string(at, 'x') + "\r" + std::string(3, 'y') + "\n");
        cases.push_back(std::string(at, 'x') + "\n\r" + std::string(at, 'z'));
    }
    for (size_t at : {0, 1, 62, 63, 64, 65, 130}) {  // a watched byte at block edges of long lines
        cases.push_back(std::string(at, 'x') + "b" + std::string(200, 'y') + "\r\n" + std::string(70, 'z'));
        cases.push_back(std::string(70, 'z') + "\n" + std::string(at, 'x') + "b");
    }
    std::mt19937 random(7);
    for (int i = 0; i < 200; ++i) {  // lines of any length with every kind of line end
        std::string bytes;
        for (int n = int(random() % 300); n > 0; --n) bytes += "ab\r\n\x82"[random() % 5];
        cases.push_back(bytes);
    }
    for (const auto& bytes : cases) {
        const FileLines file(bytes);
        EXPECT_EQ(SplitOf(file), SplitLines(bytes)) << ::testing::PrintToString(bytes);
        // Read in parts, the lines are the same, in the same order, at their places.
        for (size_t count : {1, 2, 3, 7}) {
            std::vector<std::string> lines;
            size_t last = 0;
            for (const auto part : file.Parts(count))
                file.ForEachIn(part, 'b', [&](size_t place, std::string_view line, bool holdsB) {
                    EXPECT_TRUE(lines.empty() || place > last);
                    EXPECT_EQ(bytes.substr(place, line.size()), line);
                    EXPECT_EQ(holdsB, line.find('b') != std::string_view::npos) << ::testing::PrintToString(line);
                    last = place;
                    lines.emplace_back(line);
                });
            EXPECT_EQ(lines, SplitLines(bytes)) << count << " parts of " << ::testing::PrintToString(bytes);
        }
    }
}

TEST(FileLines, ReadsAFileAsItGoesOrTellsWhyNot)
{
    TestFolder dir;
    dir.Write("Quendari.dat", "24/05/08 00 1 a\r\n@@/@@/W4 00 4 b");
    const FileLinesRead read = ReadFileLines(dir.Path("Quendari.dat"));
    EXPECT_TRUE(read.exists);
    EXPECT_FALSE(read.error);
    EXPECT_EQ(SplitOf(read.lines), (std::vector<std::string> {"24/05/08 00 1 a", "@@/@@/W4 00 4 b"}));

    EXPECT_FALSE(ReadFileLines(dir.Path("none.dat")).exists);
    const FileLinesRead folder = ReadFileLines(dir.Path());
    EXPECT_TRUE(folder.exists);
    EXPECT_EQ(folder.error.value_or(""), dir.Path() + ": Is a directory");
    EXPECT_TRUE(folder.lines.empty());

    // Lines longer than the reading buffer, and a file shortened after it
    // was opened: read as it now is, never past its end.
    std::string content;
    for (int i = 0; i < 40; ++i) content += std::string(size_t(5000 * i), 'x') + "\r\n";
    dir.Write("long.dat", content);
    const FileLinesRead longer = ReadFileLines(dir.Path("long.dat"));
    EXPECT_EQ(SplitOf(longer.lines), SplitLines(content));
    ASSERT_EQ(truncate(dir.Path("long.dat").c_str(), off_t(content.size() / 2)), 0);
    EXPECT_EQ(SplitOf(longer.lines), SplitLines(content.substr(0, content.size() / 2)));

    // Read a piece at a time, line ends fall on every side of where one piece
    // ends and the next begins, a CR LF among them cut in two.
    std::mt19937 random(5);
    for (int round = 0; round < 4; ++round) {
        std::string bytes;
        while (bytes.size() < 300000) bytes += "ab\r\n\x82" "F"[random() % 6];
        for (size_t piece = 65536; piece < bytes.size(); piece += 65536) bytes.replace(piece - 1, 2, round % 2 ? "\r\n" : "\rx");
        dir.Write("random.dat", bytes);
        const FileLinesRead file = ReadFileLines(dir.Path("random.dat"));
        EXPECT_EQ(SplitOf(file.lines), SplitLines(bytes));
        std::vector<std::string> lines;
        for (const auto part : file.lines.Parts(3))
            file.lines.ForEachIn(part, 'F', [&](size_t place, std::string_view line, bool holdsF) {
                EXPECT_EQ(bytes.substr(place, line.size()), line);
                EXPECT_EQ(holdsF, line.find('F') != std::string_view::npos);
                lines.emplace_back(line);
            });
        EXPECT_EQ(lines, SplitLines(bytes));
    }
}

TEST(FileOrderViews, StartMarkerIsFoundAsBeforeByItsF)
{
    const std::string bare = Sj("▼FROM▼");
    const std::string lines[] = {
        "24/05/10 00 6 x" + StartMarker() + "24/05/07",
        "24/05/10 00 6 x" + bare + "24/05/07",                            // no blank: a start date, but no period
        "24/05/10 00 6 x" + bare + StartMarker() + "24/05/07",           // the start date follows the first one
        "24/05/10 00 6 \x89" + StartMarker() + "24/05/07",               // the blank is a trail byte
        "24/05/10 00 6 \x89\x81" + bare.substr(1) + "24/05/07",          // "▼" made of a trail byte
        "24/05/10 00 6 F" + StartMarker().substr(0, 5) + "FF" + "24/05/07",  // a marker cut short
        "@@/@@/F6 00 5 FROM" + StartMarker(),                            // at the very end, no date
        StartMarker() + "24/05/07",
        bare,
        "FF",
        "",
    };
    for (const auto& line : lines) {
        EXPECT_EQ(HasStartMarker(line), FindOnBoundary(line, StartMarker()) != std::string_view::npos) << ToUtf8(line);
        const size_t at = FindOnBoundary(line, bare);
        const auto start = at == std::string_view::npos ? std::nullopt
                                                        : std::optional(std::string_view(line).substr(at + bare.size()).substr(0, 8));
        EXPECT_EQ(PeriodStartText(line), start) << ToUtf8(line);
    }
}

TEST(FileOrderViews, SortingKeepsEqualLinesInTheirOrder)
{
    // Random lines of a few letters in both cases, digits and two-byte characters.
    std::mt19937 random(11);
    const std::string pieces[] = {"a", "A", "b", "B", "1", "@", "/", " ", "\x81\x41", "\x81\x61", "\x82\xA0", "z"};
    std::vector<std::string> lines;
    for (int i = 0; i < 3000; ++i) {
        std::string line;
        for (int n = int(random() % 30); n > 0; --n) line += pieces[random() % std::size(pieces)];
        lines.push_back(line);
    }
    std::vector<std::string> expected = lines;
    std::stable_sort(expected.begin(), expected.end(), [](const std::string& a, const std::string& b) { return LineLess(a, b); });
    SortLines(lines);
    EXPECT_EQ(lines, expected);
}

TEST(FileOrderViews, ALargeFileReadInPartsGivesTheSameViews)
{
    const std::vector<std::string> lines = ManyLines(30000, 3);
    ScheduleList store;
    store.Assign(lines);
    std::string bytes = JoinLines(lines);
    ASSERT_GT(bytes.size(), 2 * kScanPartBytes);
    // The same lines with every kind of line end, and none after the last.
    std::string mixed;
    for (size_t i = 0; i < lines.size(); ++i) mixed += lines[i] + (i % 3 == 0 ? "\r\n" : i % 3 == 1 ? "\n" : "\r");
    mixed.pop_back();
    for (const std::string& content : {bytes, mixed}) {
        const FileLines file(content);
        EXPECT_GE(file.Parts(4).size(), 2u);
        for (bool startInWeek : {false, true}) {
            ViewFixture fx;
            fx.settings.STARTWK = startInWeek;
            for (auto build : {BuildTodayList, BuildWeekList}) {
                const ViewResult expected = fx.Run(build, store);
                EXPECT_FALSE(expected.rows.empty());
                EXPECT_FALSE(expected.messages.empty());
                EXPECT_TRUE(fx.Run(build, file) == expected);
            }
        }
    }
}

TEST(FileOrderViews, BothViewsAsFromTheLoadedStoreInAnyOrder)
{
    struct Case {
        const char* what;
        year_month_day today;
        std::vector<std::string> lines;
        bool badFormat;  // some scan meets a line it cannot evaluate
    } cases[] = {
        {"every kind, hidden lines, duplicates and lines equal but for case",
         2024y / 5 / 8,
         {
             "24/05/08 00 1 a", "24/05/08 00 1 A", "24/05/08 00 1 a", "24/05/09 00 1 明日", "24/05/15 00 1 来週",
             "24/05/13 10 1 会議", "24/05/13 10 1 会議", "24/05/13 10 1 b", "24/05/13 10 1 B", "24/05/20 15 1 先",
             "@@/05/08 00 2 記念", "@@/05/11 05 2 花", "@@/05/11*05 2 隠し", "@@/12/31 20 2 大晦日",
             "@@/@@/08 00 3 月例", "@@/@@/10 05 3 給料", "@@/@@/03 10 3 月初", "@@/@@/31 05 3 月末",
             "@@/@@/W4 00 4 ゴミ", "@@/@@/w4 00 4 小文字", "@@/@@/W4*00 4 隠しゴミ", "@@/@@/B4 00 5 第二水曜",
             "24/05/10 02 6 出張 ▼FROM▼24/05/07", "24/05/12 02 6 trip ▼FROM▼24/05/07",  // shown alike today
             "24/05/11 02 6 TRIP ▼FROM▼24/05/07", "24/05/09 02 6 Trip ▼FROM▼24/05/07",  //   but for case
             "24/05/12 00 6 出張 ▼FROM▼24/05/01", "24/05/20 03 6 旅 ▼FROM▼24/05/10", "24/05/08 00 6 end ▼FROM▼24/05/08",
             "24/05/08 00 7 七", "24/05/08 00 1 x ▼from▼24/05/01", "24/05/12 00 4 印 ▼FROM▼24/05/01",
         },
         false},
        {"a kind that is no number between taken lines",
         2024y / 5 / 8,
         {"24/05/08 00 1 歯医者", "@@/05/08 00 2 記念", "@@/@@/08 00 X 壊れ", "@@/@@/W4 00 4 ゴミ", "@@/@@/08 00 x 小文字も",
          "24/05/10 03 1 会議", "24/05/20 00 6 旅 ▼FROM▼24/05/01", "@@/@@/W4 00 4 a"},
         true},
        {"a bad line for each scan at a different place",
         2024y / 5 / 8,
         {"24/05/08 00 1 歯医者", "24/05/09 05 1 会議", "24/05/20 00 6 旅 ▼FROM▼24/13/01", "24/05/31 00 6 遠足 ▼FROM▼24/05/01",
          "2X/05/09 03 1 壊れ", "@@/05/08 00 2 記念", "@@/05/10 05 2 花", "@@/@@/W4 00 4 ゴミ", "24/02/30 05 1 ない日",
          "00/05/09 05 1 千年", "99/05/09 05 1 前世紀", "24/05/12 0X 1 日数"},
         true},
        {"a bad line equal but for case to a good one: the file's order decides",
         2024y / 5 / 8,
         {"24/05/20 05 6 x ▼from▼24/05/10", "24/05/20 05 6 X ▼FROM▼24/05/10", "24/05/20 05 6 x ▼FROM▼24/05/10",
          "24/05/11 05 1 会議", "@@/@@/10 05 3 月例"},
         true},
        {"a one-off entry that is no calendar day stops the week's stored entries",
         2024y / 5 / 8,
         {"24/05/09 00 1 明日", "24/05/10 00 1 金曜", "24/05/32 00 1 壊れ", "@@/05/11 00 2 記念", "@@/@@/12 00 3 月例",
          "24/05/14 00 1 火曜", "24/05/33 00 1 もう一つ"},
         true},
        {"year's end: January entries of the next year", 2024y / 12 / 28,
         {"@@/01/02 00 2 年始", "@@/01/03 10 2 年始め", "@@/@@/02 05 3 月初", "25/01/03 08 1 仕事始め", "24/12/29 00 1 大掃除",
          "25/01/02 00 6 休み ▼FROM▼24/12/28"},
         false},
        {"a line of a bad layout lists nothing but counts the hidden ones",
         2024y / 5 / 8,
         {"24/05/08 00 1 歯医者", "@@/@@/W4*00 4 隠し", "24/05/08#00 1 形式", "@@/@@/W4 00 4 ゴミ"},
         true},
        {"an empty line", 2024y / 5 / 8, {"24/05/08 00 1 歯医者", ""}, true},
        {"no lines at all", 2024y / 5 / 8, {}, false},
    };
    for (const auto& c : cases) {
        std::vector<std::string> cp932;
        for (const auto& line : c.lines) cp932.push_back(Sj(line));
        bool sawBadFormat = false;
        for (const auto& order : Orders(cp932)) {
            const FileLines file(JoinLines(order));
            ScheduleList store;
            store.Assign(order);  // as loading the file does
            for (bool startInWeek : {false, true}) {
                ViewFixture fx;
                fx.today = c.today;
                fx.builtIns = true;
                fx.settings.STARTWK = startInWeek;
                fx.settings.BRTHDAY = "90/05/09";
                for (auto build : {BuildTodayList, BuildWeekList}) {
                    const ViewResult expected = fx.Run(build, store);
                    const ViewResult got = fx.Run(build, file);
                    EXPECT_TRUE(got == expected) << c.what << "\nfile:  " << ::testing::PrintToString(Utf8(order))
                                                 << "\nstore: " << ::testing::PrintToString(Rows(expected))
                                                 << "\nfile:  " << ::testing::PrintToString(Rows(got));
                    sawBadFormat = sawBadFormat || std::count(got.messages.begin(), got.messages.end(), BadFormatMessage()) > 0;
                }
            }
        }
        EXPECT_EQ(sawBadFormat, c.badFormat) << c.what;
    }
}
