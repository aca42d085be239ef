// Reading the government's list of holidays: a good file, files malformed in
// many ways (each refused whole, named by its line), and odd file kinds.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "TestFolder.h"
#include "core/common/Sjis.h"
#include "core/store/HolidayFile.h"

using namespace quendaris;
using namespace quendaris::testing;
using namespace std::chrono;

namespace {

// Every list must begin with this line, and List puts it ahead of each set of lines.
const char* const kHeader = "国民の祝日・休日月日,国民の祝日・休日名称";

// The list's bytes: the header and these lines, CP932 with CR LF.
std::string List(std::initializer_list<const char*> lines)
{
    std::string bytes = Sj(kHeader) + "\r\n";
    for (const char* l : lines) bytes += Sj(l) + "\r\n";
    return bytes;
}

// The whole of 2025 as published.
const std::initializer_list<const char*> k2025 = {
    "2025/1/1,元日",       "2025/1/13,成人の日",   "2025/2/11,建国記念の日", "2025/2/23,天皇誕生日",
    "2025/2/24,休日",      "2025/3/20,春分の日",   "2025/4/29,昭和の日",     "2025/5/3,憲法記念日",
    "2025/5/4,みどりの日", "2025/5/5,こどもの日", "2025/5/6,休日",          "2025/7/21,海の日",
    "2025/8/11,山の日",    "2025/9/15,敬老の日",   "2025/9/23,秋分の日",     "2025/10/13,スポーツの日",
    "2025/11/3,文化の日",  "2025/11/23,勤労感謝の日", "2025/11/24,休日",
};

std::string Problem(const HolidayFile& f)
{
    return f.problem ? std::to_string(f.problem->line) + ": " + f.problem->reason : "none";
}

}  // namespace

TEST(HolidayFile, AGoodListGivesItsYearsWithTheirNamesAsWritten)
{
    const HolidayFile f = ParseHolidayFile(List(k2025));
    EXPECT_TRUE(f.exists);
    ASSERT_EQ(Problem(f), "none");
    ASSERT_EQ(f.years.size(), size_t(1));
    // years is keyed by calendar year and days keeps the file's order, so index 4 is the fifth
    // line, 2025/2/24, and index 18 is the last.
    const auto& days = f.years.at(2025);
    ASSERT_EQ(days.size(), size_t(19));
    EXPECT_EQ(days[4].date, 2025y / 2 / 24);
    EXPECT_EQ(ToUtf8(days[4].name), "休日");
    EXPECT_EQ(ToUtf8(days[18].name), "休日");

    // Line ends of LF alone, blank lines, month and day with a leading zero: the same list.
    std::string loose = Sj(kHeader) + "\n\n";
    for (const char* l : k2025) loose += Sj(l) + "\n";
    // 9 is the length of "2025/1/1,", so the first date is rewritten with leading zeros.
    loose.replace(loose.find("2025/1/1,"), 9, "2025/01/01,");
    const HolidayFile again = ParseHolidayFile(loose);
    ASSERT_EQ(Problem(again), "none");
    EXPECT_EQ(again.years, f.years);
}

TEST(HolidayFile, AMalformedListIsRefusedWholeAndNamedByItsLine)
{
    const auto with = [](std::initializer_list<const char*> extra, bool before = false) {
        std::string bytes = Sj(kHeader) + "\r\n";
        if (before)
            for (const char* l : extra) bytes += Sj(l) + "\r\n";
        for (const char* l : k2025) bytes += Sj(l) + "\r\n";
        if (!before)
            for (const char* l : extra) bytes += Sj(l) + "\r\n";
        return bytes;
    };
    const std::string good = List(k2025);
    const std::string cut = good.substr(0, good.size() - 4);  // "2025/11/24,休": the rest of the name and the line end
    const std::string utf8 = std::string(kHeader) + "\r\n2025/1/1,元日\r\n";
    std::string badByte = good;
    badByte.replace(badByte.find(Sj("成人")), 2, "\xFF\xFE");
    std::string tab = good;
    tab.replace(tab.find(Sj("成人")), 0, "\t");

    // A year cut short is reported at its last line. A gap, or a year that does not start on 1/1,
    // is reported at the first line of the next year present. The expected last holiday differs by
    // year: 11/24 for 2025, 11/23 for 2026.
    const struct {
        const char* what;
        std::string bytes;
        std::string problem;
    } cases[] = {
        {"empty", "", "1: the file is empty; it must start with its header line"},
        {"no header", good.substr(good.find("\r\n") + 2), "1: the first line must be the header, not a holiday"},
        {"saved as UTF-8", utf8, "1: the file is UTF-8; it must be Shift-JIS (CP932)"},
        {"header only", Sj(kHeader) + "\r\n", "2: no holidays after the header"},
        {"no comma", with({"2026/1/1 元日"}), "21: not a line of the form YYYY/M/D,name"},
        {"dashes", with({"2026-01-01,元日"}), "21: not a line of the form YYYY/M/D,name"},
        {"two-digit year", with({"26/1/1,元日"}), "21: not a line of the form YYYY/M/D,name"},
        {"no name", with({"2026/1/1,"}), "21: not a line of the form YYYY/M/D,name"},
        {"three fields", with({"2026/1/1,元日,x"}), "21: not a line of the form YYYY/M/D,name"},
        {"no such day", with({"2026/2/29,元日"}), "21: no such date"},
        {"before 1949", with({"1948/1/1,元日"}, true), "2: a year outside 1949-2099"},
        {"after 2099", with({"2100/1/1,元日"}), "21: a year outside 1949-2099"},
        {"a byte no character", badByte, "3: the name is not plain Shift-JIS text"},
        {"a tab", tab, "3: the name is not plain Shift-JIS text"},
        {"twice the same day", with({"2025/11/24,休日"}), "21: not later than the date on the line before"},
        {"out of order", with({"2025/1/2,休日"}), "21: not later than the date on the line before"},
        {"cut short", cut, "20: the last line has no line end; the file may be cut short"},
        {"a year without its end", with({"2026/1/1,元日", "2026/1/12,成人の日"}), "22: 2026 is not whole: it ends before 11/23"},
        {"cut after a line", good.substr(0, good.find(Sj("2025/11/24"))), "19: 2025 is not whole: it ends before 11/24"},
        {"a year without its start", with({"2026/3/20,春分の日", "2026/11/23,勤労感謝の日"}), "21: 2026 is not whole: no holiday on 1/1"},
        {"a year missing between", with({"2027/1/1,元日", "2027/11/23,勤労感謝の日"}), "21: no holidays for 2026, a year inside the list"},
    };
    for (const auto& c : cases) {
        const HolidayFile f = ParseHolidayFile(c.bytes);
        EXPECT_EQ(Problem(f), c.problem) << c.what;
        EXPECT_TRUE(f.years.empty()) << c.what;  // never a year of it, whole or in part
        // A malformed file still counts as existing, unlike a missing one.
        EXPECT_TRUE(f.exists) << c.what;
    }
}

TEST(HolidayFile, TheMessageNamesTheFileTheLineAndWhatIsShownInstead)
{
    const HolidayFile f = ParseHolidayFile(List({"2025/1/1,元日", "2025/1/2 x"}));
    ASSERT_TRUE(f.problem);
    // The line number appears in full-width digits, followed by the text the views fall back to.
    EXPECT_EQ(ToUtf8(HolidayFileMessage(*f.problem)),
              "祝日の一覧ファイル syukujitsu.csv の３行目：「年/月/日,名称」の形ではありません\r"
              "祝日は計算で求めたものを表示します。");
    EXPECT_EQ(ToUtf8(HolidayFileMessage({0, "Is a directory", Sj("Is a directory")})),
              "祝日の一覧ファイル syukujitsu.csv を読めません：Is a directory\r祝日は計算で求めたものを表示します。");
    // A 2025 holding only 1/1 is cut before its expected last day, and reasonJa says so.
    EXPECT_EQ(ToUtf8(ParseHolidayFile(List({"2025/1/1,元日"})).problem->reasonJa),
              "２０２５年の祝日が欠けています（１１月２４日の分まであるはずです）");
}

class HolidayFileKinds : public FolderTest {};

TEST_F(HolidayFileKinds, OnlyARegularFileOfASaneSizeIsRead)
{
    const std::string path = PathOf("syukujitsu.csv");
    // None: the computed days, nothing to tell.
    HolidayFile none = ReadHolidayFile(path);
    // A missing list is not a problem: the computed days are used and nothing is reported.
    EXPECT_FALSE(none.exists);
    EXPECT_FALSE(none.problem);

    std::filesystem::create_directory(path);
    EXPECT_EQ(Problem(ReadHolidayFile(path)), "0: Is a directory");
    std::filesystem::remove(path);

    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);  // a plain open() would wait for a writer
    EXPECT_EQ(Problem(ReadHolidayFile(path)), "0: not a regular file");
    std::filesystem::remove(path);

    WriteFile("syukujitsu.csv", List(k2025) + std::string(kMaxHolidayFileBytes, '\n'));
    const HolidayFile large = ReadHolidayFile(path);
    ASSERT_TRUE(large.problem);
    EXPECT_EQ(large.problem->line, size_t(0));
    EXPECT_TRUE(large.years.empty());
    std::filesystem::remove(path);

    // A link to a good list is followed.
    WriteFile("list.csv", List(k2025));
    // path is now a symbolic link to a good list in the same folder.
    std::filesystem::create_symlink(PathOf("list.csv"), path);
    const HolidayFile linked = ReadHolidayFile(path);
    EXPECT_EQ(Problem(linked), "none");
    EXPECT_EQ(linked.years.count(2025), size_t(1));

    // The calendar of the folder takes it; a folder without one computes.
    EXPECT_TRUE(LoadHolidayCalendar(dir_.Path()).FromList(2025));
    TestFolder empty;
    EXPECT_FALSE(LoadHolidayCalendar(empty.Path()).FromList(2025));
}
