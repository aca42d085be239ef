/*
 * Tests the schedule store: reading fields from the fixed columns of a line, two-digit and
 * four-digit dates, line validation, the case-folding line order, the sorted ScheduleList,
 * splitting and reading the data file, the content hash and the save that replaces a file whole.
 * Several tests build inputs aimed at edge cases. These include random bytes whose 64 KiB read
 * boundaries fall inside line ends, forked children that are size-limited or killed in the middle
 * of a save, and random lines checked against a plain reference order. The SafeSave tests count
 * the folder's files to catch temporary files left behind.
 */
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <random>

#include <gtest/gtest.h>

#include "TestFolder.h"
#include "core/common/FileStamp.h"
#include "core/common/SafeSave.h"
#include "core/common/Sjis.h"
#include "core/store/DataFile.h"
#include "core/store/ScheduleLine.h"
#include "core/store/ScheduleList.h"

using namespace quendaris;
using quendaris::testing::TestFolder;

TEST(ScheduleLine, FieldsAreCutFromTheirColumns)
{
    // The date takes columns 1-8, the lead days 10-11, the kind digit 13, and the body starts at
    // column 15; here the body carries the period-start marker followed by the start date.
    const std::string line = Sj("24/05/10 02 6 出張 ▼FROM▼24/05/07");
    EXPECT_EQ(ScheduleLine::DateKey(line), "24/05/10");
    EXPECT_EQ(ScheduleLine::LeadDays(line), "02");
    EXPECT_EQ(ScheduleLine::KindDigit(line), "6");
    EXPECT_EQ(ScheduleLine::Body(line), Sj("出張 ▼FROM▼24/05/07"));
    EXPECT_TRUE(HasStartMarker(line));
    EXPECT_EQ(PeriodStartText(line).value(), "24/05/07");
    EXPECT_EQ(ScheduleLine::Header("abc"), "abc");  // short lines clip, never throw
    EXPECT_EQ(ScheduleLine::Body("abc"), "");
}

TEST(ScheduleLine, MarkerIsFoundOnlyOnCharacterBoundaries)
{
    // 0x81 as the trail byte of a two-byte character must not start "▼" (81 A5).
    const std::string fake = std::string("\x89\x81") + std::string(Sj("▼FROM▼")).substr(1);
    EXPECT_FALSE(PeriodStartText("24/05/10 00 6 " + fake + "24/05/07").has_value());
}

TEST(ScheduleLine, FullDateTextUsesTheFixedCenturyWindow)
{
    // Two-digit years 90-99 become 19xx and 00-89 become 20xx, so 89 gives 2089 while 90 gives
    // 1990.
    const std::pair<const char*, const char*> cases[] = {
        {"89/01/01", "2089/01/01"}, {"90/01/01", "1990/01/01"}, {"00/01/01", "2000/01/01"}, {"99/12/31", "1999/12/31"}};
    for (auto [in, out] : cases) EXPECT_EQ(FullDateText(in).value(), out) << in;
    // A placeholder year of "@@" or a non-digit in the year has no full date.
    EXPECT_FALSE(FullDateText("@@/01/01").has_value());
    EXPECT_FALSE(FullDateText("2a/01/01").has_value());
}

TEST(ScheduleLine, ReadDateRejectsDaysThatDoNotExist)
{
    // 2024 is a leap year, so February 29 exists; the same day in 2023 does not.
    EXPECT_TRUE(ReadDate("2024/02/29").has_value());
    for (const char* bad : {"2023/02/29", "2024/04/31", "2024/13/01", "2024/00/10", "2024/05", "2024/@@/01", ""})
        EXPECT_FALSE(ReadDate(bad).has_value()) << bad;
}

TEST(ScheduleList, ValidationLooksAtColumns9_12_14Only)
{
    struct Case {
        const char* line;
        bool good;
    } cases[] = {
        {"24/05/08 03 1 x", true},   {"@@/12/25*00 2 x", true},   {"24/05/08 03 X x", true},  // kind checked later
        {"24/05/08#03 1 x", false},  {"24/05/08 03x1 x", false},  {"24/05/08 03 1x", false},
        {"24/05/08 03 1", false},    {"", false},                 {"24/05/0", false},
    };
    // Column 9 may be a space or '*', and columns 12 and 14 must be spaces; "24/05/08 03 1" fails
    // because it ends before column 14.
    for (const auto& c : cases) EXPECT_EQ(IsWellFormedLine(c.line), c.good) << c.line;

    const auto v = ValidateScheduleList(std::vector<std::string>{"@@/12/25*00 2 x", "", "@@/@@/W2*00 4 y"});
    EXPECT_FALSE(v.wellFormed);
    // The empty second line already makes the list not well formed, so the count of 2 only comes
    // out if the third line is still examined.
    EXPECT_EQ(v.hidden, 2);  // every line is examined, also after a bad one
}

TEST(ScheduleList, OrderIgnoresAsciiCaseOnly)
{
    EXPECT_TRUE(LineLess("abc", "ABD"));
    // "ABC" and "abc" are equal after folding, so neither is less than the other.
    EXPECT_FALSE(LineLess("ABC", "abc"));
    EXPECT_FALSE(LineLess("abc", "ABC"));
    EXPECT_TRUE(LineLess("ab", "abc"));
    // 81 41 "、" and 81 61 "∥": the trail byte is not a letter and must not fold.
    EXPECT_TRUE(LineLess("\x81\x41", "\x81\x61"));
    EXPECT_FALSE(LineLess("\x81\x61", "\x81\x41"));
    // A single-byte letter still folds right after a two-byte character.
    EXPECT_FALSE(LineLess("\x81\x41" "B", "\x81\x41" "b"));
}

TEST(ScheduleList, AddsAtSortedPlaceReplacesInPlaceAndFindsFirstExact)
{
    ScheduleList list;
    list.Assign({"c", "A", "b", "a"});
    // "A" comes before "a" because it comes first in the input, and the two are equal under the
    // fold.
    EXPECT_EQ(list.Lines(), (std::vector<std::string>{"A", "a", "b", "c"}));  // stable: file order among equals
    // "B" folds equal to "b" at index 2, so it goes in after it, at index 3.
    EXPECT_EQ(list.Add("B"), 3u);                                            // after the equal "b"
    list.ReplaceAt(0, "zzz");                                                // keeps its index
    EXPECT_EQ(list.Lines(), (std::vector<std::string>{"zzz", "a", "b", "B", "c"}));
    list.Add("a");
    // After the second "a" was added behind the first, the two sit at indexes 1 and 2.
    EXPECT_EQ(list.IndexOfFirst("a"), 1u);
    EXPECT_EQ(list.IndexOfFirst("A"), ScheduleList::npos);  // matching is byte for byte
    list.RemoveAt(1);  // the first of two identical lines goes; the other stays
    EXPECT_EQ(list.Lines(), (std::vector<std::string>{"zzz", "a", "b", "B", "c"}));
}

TEST(DataFile, SplitsEveryLineEndAndKeepsEmptyLines)
{
    struct Case {
        std::string bytes;
        std::vector<std::string> lines;
    } cases[] = {
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"a\r\r\nb", {"a", "", "b"}},
        {"", {}},
        {"\n", {""}},
        {std::string("a\0b\n", 4), {std::string("a\0b", 3)}},
    };
    // CR, LF and CR LF each end a line, so "a\r\r\nb" yields an empty middle line. A final line
    // end adds no empty line, and a NUL stays inside its line.
    for (const auto& c : cases) EXPECT_EQ(SplitLines(c.bytes), c.lines) << c.bytes;
}

TEST(DataFile, ReadInPiecesGivesWhatOneReadGives)
{
    // The file is read 64 KiB at a time: line ends of every kind fall on each
    // side of where one piece ends, a CR LF among them cut in two.
    TestFolder dir;
    // The fixed seed makes every round repeat the same bytes.
    std::mt19937 random(11);
    const char* const edges[] = {"\r\n", "\rx", "x\n", "\n\r", "\r\r"};
    for (int round = 0; round < 10; ++round) {
        std::string bytes;
        // Just over two pieces, so the read crosses the boundaries at 65536 and 131072.
        const size_t size = 2 * 65536 + random() % 40;
        while (bytes.size() < size) bytes += "ab\r\n\x82"[random() % (round < 5 ? 5 : 3)];  // later rounds: CRs without LFs
        // This overwrites the last byte of each piece and the first byte of the next, so the
        // chosen pair straddles the boundary.
        for (size_t piece = 65536; piece < bytes.size(); piece += 65536) bytes.replace(piece - 1, 2, edges[round % 5]);
        dir.Write("Quendari.dat", bytes);
        const ReadResult read = ReadTextLines(dir.Path("Quendari.dat"));
        ASSERT_FALSE(read.error);
        EXPECT_EQ(read.lines, SplitLines(bytes)) << "round " << round;
        // The stamp's hash must match the hash of the whole file's bytes, however the reads were
        // cut.
        EXPECT_EQ(read.stamp.hash, HashOf(bytes)) << "round " << round;
    }
}

TEST(ContentHash, SameBytesGiveTheSameValueHoweverCutAndAnyChangeAnother)
{
    std::string bytes;
    // The char conversion wraps i*37+11, which gives 300 varied byte values.
    for (int i = 0; i < 300; ++i) bytes += char(i * 37 + 11);
    const std::uint64_t whole = HashOf(bytes);
    // The step sizes fall on either side of 8 and 32 and on them, so the cuts land both on and off
    // those multiples.
    for (size_t step : {1, 3, 7, 8, 31, 32, 33, 100}) {
        ContentHash cut;
        for (size_t at = 0; at < bytes.size(); at += step) cut.Feed(std::string_view(bytes).substr(at, step));
        EXPECT_EQ(cut.Value(), whole) << "pieces of " << step;
    }
    // These cover dropping the last byte, adding a NUL, turning the first byte into a NUL,
    // swapping two 8-byte blocks and rotating by 32 bytes.
    std::vector<std::string> others{bytes.substr(0, 299), bytes + std::string(1, '\0'), std::string(1, '\0') + bytes.substr(1),
                                    bytes.substr(8, 8) + bytes.substr(0, 8) + bytes.substr(16),  // two words swapped
                                    bytes.substr(32) + bytes.substr(0, 32)};
    // Single-bit flips at the start, in the middle, on multiples of 8 and at the last byte.
    for (size_t at : {0, 5, 8, 31, 150, 299}) {
        others.push_back(bytes);
        others.back()[at] ^= 1;
    }
    for (const auto& other : others) EXPECT_NE(HashOf(other), whole) << ::testing::PrintToString(other.size());
    // Inputs that differ only by one NUL byte in length must still hash apart.
    EXPECT_NE(HashOf(""), HashOf(std::string(1, '\0')));
}

TEST(DataFile, LoadThenSaveChangesNoByteInsideAnyLine)
{
    TestFolder dir;
    // The explicit length 18 keeps the bytes 82 A0 FF 81 after the 14-byte header, so the line
    // ends on a lone lead byte, followed by a NUL and "x".
    const std::string odd = std::string("24/05/08 03 1 \x82\xA0\xFF\x81", 18) + std::string(1, '\0') + "x";
    dir.Write("Quendari.dat", "b\r\n" + odd + "\rshort\na");
    auto read = ReadTextLines(dir.Path("Quendari.dat"));
    ASSERT_TRUE(read.exists);
    ASSERT_FALSE(read.error);
    ASSERT_FALSE(WriteTextLines(dir.Path("Quendari.dat"), read.lines));
    // Every line, the last one too, is written back with CR LF; only the line ends change.
    EXPECT_EQ(dir.Read("Quendari.dat"), "b\r\n" + odd + "\r\nshort\r\na\r\n");
}

TEST(DataFile, MissingAndUnreadableFilesAreTold)
{
    TestFolder dir;
    EXPECT_FALSE(ReadTextLines(dir.Path("none.dat")).exists);
    // A folder path exists but cannot be read as a file, so both flags are set.
    auto folder = ReadTextLines(dir.Path());
    EXPECT_TRUE(folder.exists);
    EXPECT_TRUE(folder.error);
}

TEST(SafeSave, ReplacesWholeKeepsModeAndFollowsSymlinks)
{
    TestFolder dir;
    dir.Write("real.dat", "old");
    chmod(dir.Path("real.dat").c_str(), 0640);
    ASSERT_EQ(symlink("real.dat", dir.Path("link.dat").c_str()), 0);
    // A result that tests false means success; saving through the link must replace the file it
    // points to.
    ASSERT_FALSE(SafeSave(dir.Path("link.dat"), "new content"));
    EXPECT_EQ(dir.Read("real.dat"), "new content");
    struct stat st {};
    lstat(dir.Path("link.dat").c_str(), &st);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    stat(dir.Path("real.dat").c_str(), &st);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(dir.Count(), 2u);  // no temporary file left
}

TEST(SafeSave, FailureLeavesOldFileAndReportsTheSystemText)
{
    TestFolder dir;
    dir.Write("Quendari.dat", "keep me");
    // A target that is a folder cannot be replaced by a file.
    std::filesystem::create_directory(dir.Path("sub.dat"));
    // A folder in the target's place makes the save fail, and the error text names the path.
    auto error = SafeSave(dir.Path("sub.dat"), "x");
    ASSERT_TRUE(error);
    EXPECT_NE(error->find("sub.dat"), std::string::npos);

    // A write that runs out of room (file size limit in a child): reported, old file intact.
    pid_t pid = fork();
    if (pid == 0) {
        // With SIGXFSZ ignored, a write past the limit fails with an error instead of killing the
        // child. The 5000 bytes exceed the 1000-byte limit.
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit {1000, 1000};
        setrlimit(RLIMIT_FSIZE, &limit);
        auto e = SafeSave(dir.Path("Quendari.dat"), std::string(5000, 'x'));
        // The exit code carries the result out of the child: 0 means an error was reported and
        // named the file.
        _exit(e && e->find("Quendari.dat") != std::string::npos ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(dir.Read("Quendari.dat"), "keep me");
    // Only Quendari.dat and the sub.dat folder remain.
    EXPECT_EQ(dir.Count(), 2u);  // the temporary files are gone
}

TEST(SafeSave, KilledSavesNeverLoseTheFileAndLeftoversAreCleaned)
{
    TestFolder dir;
    const std::string before(200000, 'a');
    const std::string after(200000, 'b');
    dir.Write("Quendari.dat", before);
    for (int i = 0; i < 40; ++i) {
        pid_t pid = fork();
        if (pid == 0) {
            for (;;) SafeSave(dir.Path("Quendari.dat"), (i % 2) ? after : before);
        }
        // The multiplication and modulo happen before the addition, so the delays range from 200
        // to 3199 microseconds and the kill lands at different points of a save.
        usleep(useconds_t(200 + i * 137 % 3000));
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        const std::string now = dir.Read("Quendari.dat");
        // After every kill the file must hold one whole version, either the old or the new one.
        ASSERT_TRUE(now == before || now == after) << "kill " << i << " left " << now.size() << " bytes";
    }
    // Cleanup must leave only the data file itself.
    RemoveStaleSaveFiles(dir.Path("Quendari.dat"));
    EXPECT_EQ(dir.Count(), 1u);
}

namespace {

// The order by definition: fold single-byte ASCII capitals, keep both bytes of
// two-byte characters, then compare bytes unsigned.
std::string Folded(const std::string& line)
{
    std::string out = line;
    for (size_t i = 0; i < out.size(); ++i) {
        const auto c = static_cast<unsigned char>(out[i]);
        // The trail byte of a two-byte character is skipped so that it is never folded, even when
        // it falls in the A-Z range.
        if (IsLeadByte(c)) {
            ++i;
        } else if (c >= 'A' && c <= 'Z') {
            out[i] = char(c - 'A' + 'a');
        }
    }
    return out;
}

}  // namespace

TEST(ScheduleList, LoadOrderMatchesTheDefinitionOnOddLines)
{
    // Short lines, shared 24-byte starts, letters as trail bytes, NULs: every
    // case where a fast path could part from the plain definition.
    const std::vector<std::string> pieces = {"", "a", "A", "Z", "z", "\x81\x41", "\x81\x61", "@@/@@/W4 00 4 ",
                                             std::string(1, '\0'), "\xE0", "\x82\xA0", "24/05/08 03 1 ", " ", "b"};
    std::mt19937 rng(7);
    std::vector<std::string> lines;
    for (int i = 0; i < 3000; ++i) {
        std::string line;
        // Each line joins 0 to 5 pieces, so empty lines and exact duplicates appear too.
        const int parts = int(rng() % 6);
        for (int p = 0; p < parts; ++p) line += pieces[rng() % pieces.size()];
        lines.push_back(line);
    }
    std::vector<std::string> expected = lines;
    // The stable sort keeps input order among equal lines, as Assign does.
    std::stable_sort(expected.begin(), expected.end(),
                     [](const std::string& a, const std::string& b) { return Folded(a) < Folded(b); });
    // Adjacent pairs also check LineLess directly against the folded byte comparison.
    for (size_t i = 0; i + 1 < lines.size(); ++i)
        ASSERT_EQ(LineLess(lines[i], lines[i + 1]), Folded(lines[i]) < Folded(lines[i + 1])) << i;
    ScheduleList list;
    list.Assign(lines);
    EXPECT_EQ(list.Lines(), expected);
    list.Assign(expected);  // already in order: taken as it is
    EXPECT_EQ(list.Lines(), expected);
}
