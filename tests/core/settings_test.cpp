/*
 * Checks the settings file code. LoadSettings reads the [INIT] section of a CR LF key file into
 * Settings, keeps defaults for what it cannot read, and returns an error text only when a file is
 * there but unreadable. SaveSettings and the narrower writers WriteBirthday, WriteViewer,
 * WritePrintLayout and WriteWindowKeys each rewrite only their own keys in place, leave every
 * other byte alone, and return an error text or nullopt. SettingsUnchanged compares a file with
 * Settings as a load would read it. Some tests fork a child to cap the file size or to drop root
 * first.
 */
#include "core/settings/Settings.h"

#include "core/common/FileRead.h"
#include "core/common/Sjis.h"
#include "core/settings/ProfileFile.h"
#include "SaveCounter.h"
#include "TestFolder.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

using namespace quendaris;

namespace {

// The key names of a saved file, in file order.
std::vector<std::string> KeysIn(const std::string& content)
{
    std::vector<std::string> keys;
    std::istringstream in(content);
    // getline splits at LF, so a CR stays on the value, not the name. Lines without '=', such as
    // section headers and comments, add no key.
    for (std::string line; std::getline(in, line);)
        if (const auto eq = line.find('='); eq != std::string::npos) keys.push_back(line.substr(0, eq));
    return keys;
}

// The default template is fourteen lines with fixed byte widths: chart rows of 91 bytes, memo
// headings of 9 and three empty spacer lines. A change to any default line shows as a wrong text
// or a wrong width.
TEST(SettingsDefaults, TemplateLinesAreTheFixedNinetyOneColumnChart)
{
    const Settings s;
    const std::string units = Sj("5･････6･････7･････8･････9･････0･････1･････2･････3･････4･････5･････6･････7･････8･････9･････0");
    const std::string expected[kTemplateLineCount] = {
        Sj("■                  A M                   ///////                   P M                  ■"),
        "0     0     0     0     0     1     1     1     1     1     1     1     1     1     1     2",
        units,
        "",
        "|" + std::string(89, '-') + "|",
        "",
        units,
        "",
        Sj(" メモ１．"),
        std::string(91, '-'),
        Sj(" メモ２．"),
        std::string(91, '-'),
        Sj(" メモ３．"),
        std::string(91, '-'),
    };
    const std::size_t widths[kTemplateLineCount] = {91, 91, 91, 0, 91, 0, 91, 0, 9, 91, 9, 91, 9, 91};
    for (std::size_t i = 0; i < kTemplateLineCount; ++i) {
        EXPECT_EQ(s.PRINT[i], expected[i]) << "PRINT" << i;
        EXPECT_EQ(s.PRINT[i].size(), widths[i]) << "PRINT" << i;
    }
    EXPECT_EQ(s.PRINT[2].substr(1, 5), std::string(5, '\xA5'));  // half-width dots, one byte each
    EXPECT_EQ(s.FNTNAME, Sj("ＭＳ Ｐゴシック"));
}

// Each TEST_F below works in the folder FolderTest gives it, through PathOf, WriteFile, ReadFile
// and dir_.
class SettingsTest : public quendaris::testing::FolderTest {};

// Loading a missing file resets every field to its default, not just the ones a file would set.
// The changed GIRLTDY and PRINT[0] come back as in Settings{}, and no file is created.
TEST_F(SettingsTest, NoFileLoadsTheDefaults)
{
    Settings s;
    s.GIRLTDY = 4;
    s.PRINT[0] = "changed";
    LoadSettings(PathOf("none.ini"), s);
    EXPECT_EQ(s, Settings{});
    EXPECT_EQ(s.VPOS000, -999);
    EXPECT_EQ(s.HSIZE00, 602);
    EXPECT_FALSE(std::filesystem::exists(PathOf("none.ini")));
}

// Section and key names match in any case, and numbers may be decimal, 0x hex or $ hex after
// leading blanks. A quoted value loses its quotes, while an unquoted one loses its leading blank.
// CLNAVY names the colour 0x800000, and keys under another section are ignored, so STARTWK stays
// at its default.
TEST_F(SettingsTest, LoadReadsEachKindByTheFileRules)
{
    const std::string path = WriteFile("q.ini",
        "; kept by hand\r\n"
        "[init]\r\n"
        "GIRLTDY=abc\r\n"  // not a number: the default
        "girlwek=9\r\n"    // no range test
        "PRNTIME=2\r\n"
        "PRNMEMO=0\r\n"
        "UPSPACE=0x0A\r\n"
        "LEFTSPC=$3\r\n"
        "USEMESG=\r\n"  // empty number: the default
        "PRINT03=\r\n"
        "PRINT04=\r\n"  // empty text: empty, not the default
        "PRINT08= " + Sj("メモ１．") + "\r\n"
        "FNTNAME=\"" + Sj("ＭＳ 明朝") + "\"\r\n"
        "fntsize=  9\r\n"
        "FNTCOLR=CLNAVY\r\n"
        "FNTSTYL=19\r\n"  // 16 + bold + italic: only the style bits stay
        "BIODISP=0\r\n"
        "VIEWEDT=" + Sj("/opt/表示ソフト") + "\r\n"
        "BRTHDAY=96/08/05\r\n"
        "HPOS001=-20\r\n"
        "[Other]\r\n"
        "STARTWK=1\r\n");
    Settings loaded;
    LoadSettings(path, loaded);

    Settings expected;
    expected.GIRLWEK = 9;
    expected.PRNMEMO = false;
    expected.UPSPACE = 10;
    expected.LEFTSPC = 3;
    expected.PRINT[4] = "";
    expected.PRINT[8] = Sj("メモ１．");
    expected.FNTNAME = Sj("ＭＳ 明朝");
    expected.FNTSIZE = 9;
    expected.FNTCOLR = 0x800000;
    // 19 is 16 plus 3; the 16 is dropped, and bold and italic stay.
    expected.FNTSTYL = kFontBold | kFontItalic;
    expected.BIODISP = false;
    expected.VIEWEDT = Sj("/opt/表示ソフト");
    expected.BRTHDAY = "96/08/05";
    expected.HPOS001 = -20;
    // Every field not set above must hold its default. So PRNTIME=2 reads as on, the unreadable
    // GIRLTDY and empty USEMESG keep their defaults, and PRINT04= gives empty text.
    EXPECT_EQ(loaded, expected);
}

// Each line holds an unreadable colour or style: a word that is no colour name, nothing, a number
// too wide for the colour, the style 256 and a negative style. The field ends at its default 0,
// replacing what was set before loading, while FNTSIZE on the other line is still read.
// SettingsUnchanged reports a change because no save writes such text.
TEST_F(SettingsTest, UnreadableFontColourOrStyleKeepsTheDefaultAndCountsAsChanged)
{
    const std::string_view lines[] = {
        "FNTCOLR=navy", "FNTCOLR=", "FNTCOLR=$1234567890", "FNTSTYL=256", "FNTSTYL=-1",
    };
    for (const auto line : lines) {
        SCOPED_TRACE(std::string(line));
        const std::string path = WriteFile("q.ini", "[INIT]\r\nFNTSIZE=14\r\n" + std::string(line) + "\r\n");
        Settings s;
        s.FNTCOLR = 0xFFFFFF;
        s.FNTSTYL = kFontBold;
        LoadSettings(path, s);
        EXPECT_EQ(s.FNTCOLR, 0u);
        EXPECT_EQ(s.FNTSTYL, 0);
        EXPECT_EQ(s.FNTSIZE, 14);
        EXPECT_FALSE(SettingsUnchanged(path, s));
    }
}

// SaveSettings writes [INIT] first, then the page keys in fixed order, leaving out birthday,
// viewer, print layout and window keys. The colour is written as $ with eight hex digits, and the
// style keeps only its style bits, so underline with 32 is saved as 4.
TEST_F(SettingsTest, SaveWritesThePageKeysAndTemplateInOrder)
{
    const std::string path = PathOf("q.ini");
    Settings s;
    s.FNTCOLR = 0x123456;
    s.FNTSTYL = kFontUnderline | 32;  // stray high bits are not style
    ASSERT_EQ(SaveSettings(path, s), std::nullopt);

    const std::string content = ReadFile(path);
    const std::vector<std::string> order = {
        "GIRLTDY", "GIRLWEK", "STARTWK", "IMEAUTO", "CLNAUTO", "SAVEHIS", "USEBMPF", "ONEVENT",
        "BIODISP", "DSPMESG", "USEMESG", "PRINT00", "PRINT01", "PRINT02", "PRINT03", "PRINT04",
        "PRINT05", "PRINT06", "PRINT07", "PRINT08", "PRINT09", "PRINT10", "PRINT11", "PRINT12",
        "PRINT13", "FNTNAME", "FNTSIZE", "FNTCOLR", "FNTSTYL", "HOLIDAY", "NOTIFY", "RAWLIST",
    };
    EXPECT_EQ(KeysIn(content), order);
    EXPECT_EQ(content.substr(0, 8), "[INIT]\r\n");
    for (const std::string line : {"\r\nBIODISP=1\r\n", "\r\nSTARTWK=0\r\n", "\r\nFNTCOLR=$00123456\r\n",
                                   "\r\nFNTSTYL=4\r\n", "\r\nPRINT03=\r\n"})
        EXPECT_NE(content.find(line), std::string::npos) << line;
    // A template line that starts with a blank is saved in double quotes so the blank survives the
    // load. The font name, with a blank only inside, is saved bare.
    EXPECT_NE(content.find("\r\nPRINT08=\"" + Sj(" メモ１．") + "\"\r\n"), std::string::npos);
    EXPECT_NE(content.find("\r\nFNTNAME=" + Sj("ＭＳ Ｐゴシック") + "\r\n"), std::string::npos);

    // Read back at the next start, the memo headings keep their leading blank.
    Settings next;
    LoadSettings(path, next);
    EXPECT_EQ(next.PRINT[8], Sj(" メモ１．"));
    EXPECT_EQ(next.FNTCOLR, 0x123456u);
    EXPECT_EQ(next.FNTSTYL, kFontUnderline);
}

// The changed lines carry quotes of their own, only blanks, tabs at both ends and single quotes at
// both ends; each must load back exactly as saved.
TEST_F(SettingsTest, EveryTemplateLineComesBackAsItWasSaved)
{
    Settings s;  // the default lines, three of them starting with a blank
    s.PRINT[3] = "\"quoted\"";
    s.PRINT[5] = "  ";
    s.PRINT[7] = "\tends in a tab\t";
    s.PRINT[9] = "' both ends '";
    const std::string path = PathOf("q.ini");
    ASSERT_EQ(SaveSettings(path, s), std::nullopt);
    Settings next;
    LoadSettings(path, next);
    for (std::size_t i = 0; i < kTemplateLineCount; ++i) EXPECT_EQ(next.PRINT[i], s.PRINT[i]) << "PRINT" << i;
    EXPECT_TRUE(SettingsUnchanged(path, s));

    // Saved again unchanged, the file stays byte for byte the same.
    const std::string first = ReadFile(path);
    ASSERT_EQ(SaveSettings(path, next), std::nullopt);
    EXPECT_EQ(ReadFile(path), first);
}

// Each change is applied to a copy of the saved settings, and seen says whether SettingsUnchanged
// must notice it. Only the page keys, the font, HOLIDAY, NOTIFY and RAWLIST are compared; template
// lines, birthday, viewer, window places and print layout are not. A FNTSTYL change in the high
// bits alone counts as none.
TEST_F(SettingsTest, SaveThenCompareIsUnchangedAndEachComparedKeyIsSeen)
{
    Settings saved;
    saved.GIRLTDY = 2;
    saved.ONEVENT = true;
    saved.FNTNAME = Sj("ＭＳ ゴシック");
    saved.FNTCOLR = 0x800000;
    saved.FNTSTYL = kFontBold;
    const std::string path = PathOf("q.ini");
    ASSERT_EQ(SaveSettings(path, saved), std::nullopt);
    EXPECT_TRUE(SettingsUnchanged(path, saved));

    struct Change {
        const char* what;
        void (*apply)(Settings&);
        bool seen;
    };
    const Change changes[] = {
        {"GIRLTDY", [](Settings& s) { s.GIRLTDY = 3; }, true},
        {"GIRLWEK", [](Settings& s) { s.GIRLWEK = 0; }, true},
        {"STARTWK", [](Settings& s) { s.STARTWK = true; }, true},
        {"IMEAUTO", [](Settings& s) { s.IMEAUTO = true; }, true},
        {"CLNAUTO", [](Settings& s) { s.CLNAUTO = true; }, true},
        {"SAVEHIS", [](Settings& s) { s.SAVEHIS = true; }, true},
        {"USEBMPF", [](Settings& s) { s.USEBMPF = true; }, true},
        {"ONEVENT", [](Settings& s) { s.ONEVENT = false; }, true},
        {"BIODISP", [](Settings& s) { s.BIODISP = false; }, true},
        {"DSPMESG", [](Settings& s) { s.DSPMESG = false; }, true},
        {"USEMESG", [](Settings& s) { s.USEMESG = 2; }, true},
        {"FNTNAME", [](Settings& s) { s.FNTNAME = Sj("ＭＳ Ｐゴシック"); }, true},
        {"FNTSIZE", [](Settings& s) { s.FNTSIZE = 12; }, true},
        {"FNTCOLR", [](Settings& s) { s.FNTCOLR = 0x800001; }, true},
        {"FNTSTYL", [](Settings& s) { s.FNTSTYL = kFontBold | kFontStrikeOut; }, true},
        {"FNTSTYL high bits", [](Settings& s) { s.FNTSTYL = kFontBold | 16; }, false},
        {"HOLIDAY", [](Settings& s) { s.HOLIDAY = !s.HOLIDAY; }, true},
        {"NOTIFY", [](Settings& s) { s.NOTIFY = true; }, true},
        {"RAWLIST", [](Settings& s) { s.RAWLIST = true; }, true},
        {"PRINT00", [](Settings& s) { s.PRINT[0] = "x"; }, false},
        {"PRINT13", [](Settings& s) { s.PRINT[13] = ""; }, false},
        {"BRTHDAY", [](Settings& s) { s.BRTHDAY = "96/08/05"; }, false},
        {"VIEWEDT", [](Settings& s) { s.VIEWEDT = "/usr/bin/mousepad"; }, false},
        {"VSIZE00", [](Settings& s) { s.VSIZE00 = 300; }, false},
        {"HSIZE00", [](Settings& s) { s.HSIZE00 = 700; }, false},
        {"VPOS000", [](Settings& s) { s.VPOS000 = 10; }, false},
        {"HPOS000", [](Settings& s) { s.HPOS000 = 10; }, false},
        {"VPOS001", [](Settings& s) { s.VPOS001 = 10; }, false},
        {"HPOS001", [](Settings& s) { s.HPOS001 = 10; }, false},
        {"UPSPACE", [](Settings& s) { s.UPSPACE = 0; }, false},
        {"LEFTSPC", [](Settings& s) { s.LEFTSPC = 20; }, false},
        {"PRNTIME", [](Settings& s) { s.PRNTIME = false; }, false},
        {"PRNMEMO", [](Settings& s) { s.PRNMEMO = false; }, false},
    };
    // Each case starts from a fresh copy, so one change never hides another.
    for (const auto& c : changes) {
        Settings s = saved;
        c.apply(s);
        EXPECT_EQ(SettingsUnchanged(path, s), !c.seen) << c.what;
    }
}

TEST_F(SettingsTest, CompareReadsTheFileFormsNotTheText)
{
    // A hand-written file: colour as a number, style with stray bits, keys in
    // another order and case, missing keys at their defaults.
    const std::string path = WriteFile("q.ini",
        "[Init]\r\nfntstyl=17\r\nFNTCOLR=$00800000\r\nGIRLWEK=0x1\r\nSTARTWK=5\r\n");
    Settings s;
    s.FNTCOLR = 0x800000;
    s.FNTSTYL = kFontBold;
    s.STARTWK = true;
    // The comparison reads each value as a load would: 17 becomes bold with the 16 dropped, 0x1 is
    // GIRLWEK's 1 and STARTWK=5 is on.
    EXPECT_TRUE(SettingsUnchanged(path, s));
}

// WriteBirthday on a missing file creates one holding only [INIT] and the birthday. Loading it
// gives the defaults plus the birthday, which is not compared, so the file still matches
// Settings{}.
TEST_F(SettingsTest, AFileHoldingOnlyTheBirthdayLoadsDefaultsAndComparesUnchanged)
{
    const std::string path = PathOf("q.ini");
    Settings withBirthday;
    withBirthday.BRTHDAY = "96/08/05";
    ASSERT_EQ(WriteBirthday(path, withBirthday), std::nullopt);
    EXPECT_EQ(ReadFile(path), "[INIT]\r\nBRTHDAY=96/08/05\r\n");

    Settings loaded;
    LoadSettings(path, loaded);
    EXPECT_EQ(loaded, withBirthday);
    EXPECT_TRUE(SettingsUnchanged(path, Settings{}));
    // No file at all compares as the defaults too.
    EXPECT_TRUE(SettingsUnchanged(PathOf("none.ini"), Settings{}));
}

// Each narrower writer adds only its own keys after those already in [INIT], so the keys appear in
// the order the writers ran. Print layout writes LEFTSPC and PRNTIME even at their defaults, and
// the page's GIRLTDY is never written, so it loads back as 0.
TEST_F(SettingsTest, OtherWritersWriteOnlyTheirOwnKeys)
{
    Settings s;
    s.VSIZE00 = 400;
    s.VPOS001 = 33;
    s.VIEWEDT = Sj("/opt/表示ソフト");
    s.UPSPACE = 0;
    s.PRNMEMO = false;
    s.GIRLTDY = 5;  // belongs to the settings page: never written here

    // Closing the main window never creates the file.
    const std::string path = PathOf("q.ini");
    EXPECT_EQ(WriteWindowKeys(path, s), std::nullopt);
    EXPECT_FALSE(std::filesystem::exists(path));

    ASSERT_EQ(WriteViewer(path, s), std::nullopt);
    ASSERT_EQ(WritePrintLayout(path, s), std::nullopt);
    ASSERT_EQ(WriteWindowKeys(path, s), std::nullopt);
    const std::vector<std::string> order = {
        "VIEWEDT", "UPSPACE", "LEFTSPC", "PRNTIME", "PRNMEMO",
        "VSIZE00", "HSIZE00", "VPOS000", "HPOS000", "VPOS001", "HPOS001",
    };
    EXPECT_EQ(KeysIn(ReadFile(path)), order);

    Settings loaded;
    LoadSettings(path, loaded);
    Settings expected = s;
    expected.GIRLTDY = 0;
    EXPECT_EQ(loaded, expected);
}

TEST_F(SettingsTest, FailuresAreReportedAndCountAsChanged)
{
    const auto error = SaveSettings(PathOf("no-such-folder/q.ini"), Settings{});
    ASSERT_TRUE(error.has_value());
    EXPECT_FALSE(error->empty());

    // A settings file that cannot be read is neither overwritten nor taken as unchanged.
    const std::string unreadable = PathOf("dir.ini");
    std::filesystem::create_directory(unreadable);
    EXPECT_TRUE(SaveSettings(unreadable, Settings{}).has_value());
    EXPECT_TRUE(WriteBirthday(unreadable, Settings{}).has_value());
    EXPECT_FALSE(SettingsUnchanged(unreadable, Settings{}));
}

// Runs a settings save in a child process, which may limit itself first; true when it reported an error.
bool SaveFailsIn(const std::function<void()>& limit, const std::string& path, const Settings& s)
{
    // The fork keeps the size limit in the child, so the test process never runs under it. The
    // child exits 0 when SaveSettings returned an error text. A child killed by a signal is not
    // WIFEXITED and counts as no reported error.
    const pid_t pid = fork();
    if (pid == 0) {
        limit();
        _exit(SaveSettings(path, s) ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST_F(SettingsTest, ASaveCutShortLeavesTheOldFileWhole)
{
    // The file may not grow past 600 bytes: the new file cannot be written
    // whole, as on a full disk. No key may reach the file without the others.
    const std::string before = "; mine\r\n[INIT]\r\nBRTHDAY=96/08/05\r\n";
    const std::string path = WriteFile("q.ini", before);
    Settings s;
    s.GIRLTDY = 4;
    s.CLNAUTO = true;
    const auto smallDisk = [] {
        // With SIGXFSZ ignored, a write past the limit fails with an error instead of killing the
        // child, so SaveSettings sees the failure and must report it.
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit {600, 600};
        setrlimit(RLIMIT_FSIZE, &limit);
    };
    ASSERT_TRUE(SaveFailsIn(smallDisk, path, s));

    EXPECT_EQ(ReadFile(path), before);
    Settings loaded;
    LoadSettings(path, loaded);
    EXPECT_EQ(loaded.GIRLTDY, 0);
    EXPECT_FALSE(loaded.CLNAUTO);
    EXPECT_EQ(dir_.Count(), 1u);  // no temporary file left behind
}

// Non-text bytes, NULs included, open the file before any section. A key before [INIT] is not
// read, and the first of two equal keys counts. The 5000-character font name is cut to 1023,
// unreadable FNTSIZE and FNTCOLR keep their defaults, and [Other] is ignored. The save keeps the
// garbage line, both GIRLWEK lines and [Other], after which the file compares unchanged.
TEST_F(SettingsTest, AHostileFileLoadsWhatItCanAndSavesAroundTheRest)
{
    const char raw[] = "\x00\x01\xff\xfe[\x81]=\x00=\x80\xa0";
    // sizeof raw - 1 drops only the terminating NUL; building from the char pointer alone would
    // stop at the first embedded NUL.
    const std::string garbage(raw, sizeof raw - 1);
    const std::string longName(5000, 'x');
    const std::string path = WriteFile("q.ini",
        garbage + "\r\n"
        "GIRLTDY=3\r\n"  // before any section: not a setting
        "[INIT]\r\n"
        "GIRLWEK=2\r\n"
        "GIRLWEK=5\r\n"  // a second time: the first counts
        "FNTNAME=" + longName + "\r\n"
        "FNTSIZE=" + garbage + "\r\n"
        "FNTCOLR=clNowhere\r\n"
        "[Other]\r\n"
        "USEMESG=0\r\n");
    Settings s;
    LoadSettings(path, s);
    EXPECT_EQ(s.GIRLTDY, 0);
    EXPECT_EQ(s.GIRLWEK, 2);
    EXPECT_EQ(s.FNTNAME, std::string(1023, 'x'));
    EXPECT_EQ(s.FNTSIZE, 11);
    EXPECT_EQ(s.FNTCOLR, 0u);
    EXPECT_EQ(s.USEMESG, 1);
    EXPECT_FALSE(SettingsUnchanged(path, s));  // the colour could not be read

    ASSERT_EQ(SaveSettings(path, s), std::nullopt);
    EXPECT_TRUE(SettingsUnchanged(path, s));
    const std::string content = ReadFile(path);
    EXPECT_EQ(content.substr(0, garbage.size() + 2), garbage + "\r\n");
    // Only the first GIRLWEK is rewritten, with the same value 2; the later one is left as it was.
    EXPECT_NE(content.find("GIRLWEK=2\r\nGIRLWEK=5\r\n"), std::string::npos);
    EXPECT_NE(content.find("[Other]\r\nUSEMESG=0\r\n"), std::string::npos);
}

// Lines joined with CR LF, each ended by one.
std::string Lines(const std::vector<std::string>& lines)
{
    std::string out;
    for (const auto& l : lines) out += l + "\r\n";
    return out;
}

// Appends b to a copy of a, so lists of lines can be joined with +.
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST_F(SettingsTest, EachWriterSavesOnceWhatItsKeyByKeyWritesLeft)
{
    // Keys already there are replaced where they stand, whatever their case
    // and spacing; new ones go after the section's last non-blank line, in
    // table order; a missing section goes at the end of the file. Comments,
    // other sections and unknown keys stay byte for byte.
    const auto headA = [](const std::vector<std::string>& replaced) {
        std::vector<std::string> lines = {
            "; kept by hand", "[Other]", "GIRLTDY=9", "", "[init]", "girltdy = 3", "UNKNOWN=keep me",
            "; the font", "FNTSIZE=\t14", "Prntime = 0", "hpos001=5", "PRINT05=old",
        };
        // A replacement takes over each line that starts with its key name followed by '=' or a
        // blank, in the case given. "girltdy =2" over "girltdy = 3" shows that a rewritten line
        // keeps the file's key case and the blank before '=', with the new value right after it.
        for (const auto& line : replaced) {
            const std::string name = line.substr(0, line.find('='));
            for (auto& l : lines)
                if (l.size() > name.size() && l.compare(0, name.size(), name) == 0 && (l[name.size()] == '=' || l[name.size()] == ' '))
                    l = line;
        }
        return lines;
    };
    // The blank line and [Last] follow INIT, so new keys must land after PRINT05=old, the
    // section's last non-blank line, and not after the blank.
    const std::vector<std::string> tailA = {"", "[Last]", "X=1"};
    const std::string fileA = Lines(headA({}) + tailA);
    // File B has no INIT and ends without a line end, so a writer must end A=1 with CR LF before
    // appending [INIT] and its keys, as headB shows.
    const std::string fileB = "; only a comment\r\n[Other]\r\nA=1";  // no INIT, no last line end
    const std::string headB = "; only a comment\r\n[Other]\r\nA=1\r\n[INIT]\r\n";

    Settings s;
    s.GIRLTDY = 2;
    s.FNTSIZE = 12;
    s.PRINT[5] = "new";
    s.BRTHDAY = "96/08/05";
    s.VIEWEDT = Sj("/opt/my viewer");
    s.UPSPACE = 0;
    s.PRNMEMO = false;
    s.VSIZE00 = 400;
    s.HPOS001 = 33;
    const Settings d;
    // Builds the PRINTnn line a save writes for template line i.
    const auto template_ = [&](std::size_t i) {
        char name[] = "PRINT00";
        name[5] = char('0' + i / 10);
        name[6] = char('0' + i % 10);
        const bool quoted = i == 8 || i == 10 || i == 12;  // " メモ１．" and its kin start with a blank
        return std::string(name) + "=" + (quoted ? "\"" + s.PRINT[i] + "\"" : s.PRINT[i]);
    };
    std::vector<std::string> pageAll = {
        "GIRLTDY=2", "GIRLWEK=1", "STARTWK=0", "IMEAUTO=0", "CLNAUTO=0", "SAVEHIS=0",
        "USEBMPF=0", "ONEVENT=0", "BIODISP=1", "DSPMESG=1", "USEMESG=1",
    };
    for (std::size_t i = 0; i < kTemplateLineCount; ++i) pageAll.push_back(template_(i));
    // The default black is saved by name as clBlack, while other colours are written in $ form.
    pageAll = pageAll + std::vector<std::string>{"FNTNAME=" + d.FNTNAME, "FNTSIZE=12", "FNTCOLR=clBlack", "FNTSTYL=0",
                                                       "HOLIDAY=1", "NOTIFY=0", "RAWLIST=0"};
    std::vector<std::string> pageNew;  // all but GIRLTDY, PRINT05 and FNTSIZE, which file A has
    for (const auto& l : pageAll)
        if (!l.starts_with("GIRLTDY=") && !l.starts_with("PRINT05=") && !l.starts_with("FNTSIZE=")) pageNew.push_back(l);

    struct Writer {
        const char* name;
        std::optional<std::string> (*write)(const std::string&, const Settings&);
        std::string afterA;
        std::string afterB;
    };
    // These are each writer's expected results for both files. The settings page rewrites girltdy,
    // FNTSIZE and PRINT05 where they stand and adds the rest. Print layout rewrites Prntime and
    // adds the other three. Window places rewrites hpos001 and adds the other five, defaults such
    // as HSIZE00=602 included.
    const Writer writers[] = {
        {"settings page", SaveSettings,
         Lines(headA({"girltdy =2", "FNTSIZE=12", "PRINT05=new"}) + pageNew + tailA), headB + Lines(pageAll)},
        {"birthday", WriteBirthday, Lines(headA({}) + std::vector<std::string>{"BRTHDAY=96/08/05"} + tailA),
         headB + "BRTHDAY=96/08/05\r\n"},
        {"viewer", WriteViewer, Lines(headA({}) + std::vector<std::string>{"VIEWEDT=" + s.VIEWEDT} + tailA),
         headB + "VIEWEDT=" + s.VIEWEDT + "\r\n"},
        {"print layout", WritePrintLayout,
         Lines(headA({"Prntime =1"}) + std::vector<std::string>{"UPSPACE=0", "LEFTSPC=5", "PRNMEMO=0"} + tailA),
         headB + Lines({"UPSPACE=0", "LEFTSPC=5", "PRNTIME=1", "PRNMEMO=0"})},
        {"window places", WriteWindowKeys,
         Lines(headA({"hpos001=33"}) +
               std::vector<std::string>{"VSIZE00=400", "HSIZE00=602", "VPOS000=-999", "HPOS000=-999", "VPOS001=-999"} + tailA),
         headB + Lines({"VSIZE00=400", "HSIZE00=602", "VPOS000=-999", "HPOS000=-999", "VPOS001=-999", "HPOS001=33"})},
    };
    quendaris::testing::SaveCounter saves(dir_.Path());
    ASSERT_TRUE(saves.Ok());
    for (const auto& w : writers) {
        SCOPED_TRACE(w.name);
        for (const auto& [before, after] : {std::pair{fileA, w.afterA}, std::pair{fileB, w.afterB}}) {
            const std::string path = WriteFile("q.ini", before);
            (void)saves.SavesOf("q.ini");
            // The count read and dropped just above separates what WriteFile did from the writer's
            // own saves, so the count checked below is one per call.
            ASSERT_EQ(w.write(path, s), std::nullopt);
            EXPECT_EQ(ReadFile(path), after);
            EXPECT_EQ(saves.SavesOf("q.ini"), 1);  // one press, one save
        }
    }
    // With no file, closing the main window saves nothing and creates nothing.
    EXPECT_EQ(WriteWindowKeys(PathOf("none.ini"), s), std::nullopt);
    EXPECT_FALSE(std::filesystem::exists(PathOf("none.ini")));
    EXPECT_EQ(saves.SavesOf("none.ini"), 0);
}

// Any number but zero is on: decimal, signed, 0x or $ hex, even one too long for any integer type.
// Zero in any of these forms is off. Text that is not a whole number, such as "9x" or nothing,
// keeps the default.
TEST_F(SettingsTest, AnOnOffValueIsOnForAnyNumberButZeroHoweverLong)
{
    struct Case {
        std::string_view text;
        std::optional<bool> on;  // nothing: not a number, the default stays
    };
    const Case cases[] = {
        {"0", false},
        {"00", false},
        {"-0", false},
        {"1", true},
        {"-1", true},
        {"99999999999999999999", true},
        {"-99999999999999999999", true},
        {"+5", true},
        {"0x0", false},
        {"$10", true},
        {"0x000000000000000000", false},
        {"$100000000000000000", true},
        {"junk", std::nullopt},
        {"9x", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("[" + std::string(c.text) + "]");
        // SAVEHIS defaults to off and BIODISP to on, so a kept default shows either way.
        const std::string path = WriteFile("q.ini", "[INIT]\r\nSAVEHIS=" + std::string(c.text) + "\r\nBIODISP=" + std::string(c.text) + "\r\n");
        Settings s;
        LoadSettings(path, s);
        EXPECT_EQ(s.SAVEHIS, c.on.value_or(false));
        EXPECT_EQ(s.BIODISP, c.on.value_or(true));
        // ParseProfileOnOff, given the same text, must agree with what the load did.
        EXPECT_EQ(ParseProfileOnOff(c.text), c.on);
    }
}

// Runs f as an ordinary user when the tests run as root, whom no permission stops.
std::string AsOrdinaryUser(const std::function<std::string()>& f)
{
    // When not root, f runs directly. Otherwise a child drops its group, then its user, since once
    // the user is no longer root it cannot change its group, and sends f's string back through the
    // pipe. A child that fails to drop exits with nothing written, and the empty string fails the
    // caller's comparison.
    if (geteuid() != 0) return f();
    int fds[2];
    if (pipe(fds) != 0) return "pipe failed";
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        if (setgid(65534) != 0 || setuid(65534) != 0) _exit(1);
        const std::string out = f();
        if (write(fds[1], out.data(), out.size()) < 0) _exit(1);
        _exit(0);
    }
    // The parent closes its write end so read reaches end of file once the child exits; left open,
    // the loop below would wait forever.
    close(fds[1]);
    std::string out;
    char buf[512];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, size_t(n));
    close(fds[0]);
    waitpid(pid, nullptr, 0);
    return out;
}

// Each path comes with the error LoadSettings must give, formed as the path, ": " and the reason,
// or with none when it counts as no file. A missing file and a link to nothing load defaults
// quietly. A link loop, a folder, a FIFO, a file over kMaxFileBytes and a path through a plain
// file are reported.
TEST_F(SettingsTest, AFileThatIsThereButUnreadableIsSaidNotTakenForDefaults)
{
    // The defaults are what the program runs on; the error tells that they are not the user's settings.
    WriteFile("plain.ini", "[INIT]\r\nSAVEHIS=1\r\n");
    ASSERT_EQ(symlink("loop.ini", PathOf("loop.ini").c_str()), 0);
    ASSERT_EQ(symlink("gone", PathOf("dangling.ini").c_str()), 0);
    std::filesystem::create_directory(PathOf("folder.ini"));
    ASSERT_EQ(mkfifo(PathOf("fifo.ini").c_str(), 0600), 0);
    {
        std::ofstream big(PathOf("big.ini"));
    }
    std::filesystem::resize_file(PathOf("big.ini"), kMaxFileBytes + 1);  // sparse: no disk used
    WriteFile("notdir", "x");

    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"plain.ini", std::nullopt},
        {"none.ini", std::nullopt},
        {"dangling.ini", std::nullopt},  // a link to nothing is no file either
        {"loop.ini", "Too many levels of symbolic links"},
        {"folder.ini", "Is a directory"},
        {"fifo.ini", "not a regular file"},
        {"big.ini", "File too large (over 1024 MiB)"},
        {"notdir/q.ini", "Not a directory"},
    };
    for (const auto& [name, reason] : cases) {
        SCOPED_TRACE(name);
        Settings s;
        const auto error = LoadSettings(PathOf(name), s);
        EXPECT_EQ(error, reason ? std::optional(PathOf(name) + ": " + *reason) : std::nullopt);
        // Only plain.ini sets SAVEHIS; every failed or absent file leaves it at its default, off.
        EXPECT_EQ(s.SAVEHIS, std::string(name) == "plain.ini");

        // Closing the main window creates no file where there is none, but
        // one that is there and cannot be read is reported, and left alone.
        s.VSIZE00 = 500;
        // WriteWindowKeys fails exactly where the load failed, and the check below shows it
        // neither followed the dangling link to create its target nor created none.ini.
        EXPECT_EQ(WriteWindowKeys(PathOf(name), s).has_value(), reason.has_value());
        EXPECT_FALSE(std::filesystem::exists(PathOf("gone")) || std::filesystem::exists(PathOf("none.ini")));
    }
    // The link loop is left a link, not replaced by a written file.
    EXPECT_TRUE(std::filesystem::is_symlink(PathOf("loop.ini")));

    // No permission, on the file or on its folder.
    std::filesystem::permissions(dir_.Path(), std::filesystem::perms::all);
    const std::string locked = WriteFile("locked.ini", "[INIT]\r\nSAVEHIS=1\r\n");
    std::filesystem::permissions(locked, std::filesystem::perms::none);
    std::filesystem::create_directory(PathOf("closed"));
    WriteFile("closed/q.ini", "[INIT]\r\nSAVEHIS=1\r\n");
    std::filesystem::permissions(PathOf("closed"), std::filesystem::perms::none);
    // Run as root, these reads would succeed, so each goes through AsOrdinaryUser. A load that
    // reports no error returns "read", which fails the check.
    for (const std::string& path : {locked, PathOf("closed/q.ini")}) {
        const std::string error = AsOrdinaryUser([&] {
            Settings s;
            return LoadSettings(path, s).value_or("read");
        });
        EXPECT_EQ(error, path + ": Permission denied");
    }
    // The closed folder gets its permissions back so the test folder can be removed afterwards.
    std::filesystem::permissions(PathOf("closed"), std::filesystem::perms::owner_all);
}

// SettingsAsText gives name and value pairs for all 44 keys in table order and in file form.
// GIRLTDY is at 0, HSIZE00 at 12, BRTHDAY at 17 and PRINT00 to PRINT13 fill 19 to 32, with UPSPACE
// following at 33. The style bold with 32 is shown as 1.
TEST(SettingsText, EveryKeyInTableOrderInItsFileForm)
{
    Settings s;
    s.STARTWK = true;
    s.FNTCOLR = 0x123456;
    s.FNTSTYL = kFontBold | 32;
    s.BRTHDAY = "96/08/05";
    const auto all = SettingsAsText(s);
    ASSERT_EQ(all.size(), 44u);  // the 41 keys of the settings file, HOLIDAY, NOTIFY and RAWLIST
    const std::pair<std::size_t, std::string> expected[] = {
        {0, "GIRLTDY=0"},   {2, "STARTWK=1"},       {8, "BIODISP=1"},        {12, "HSIZE00=602"},
        {13, "VPOS000=-999"}, {17, "BRTHDAY=96/08/05"}, {18, "VIEWEDT="},       {22, "PRINT03="},
        {33, "UPSPACE=2"},  {37, "FNTNAME=" + Sj("ＭＳ Ｐゴシック")}, {39, "FNTCOLR=$00123456"}, {40, "FNTSTYL=1"},
        {41, "HOLIDAY=1"},  {42, "NOTIFY=0"},       {43, "RAWLIST=0"},
    };
    for (const auto& [at, line] : expected)
        EXPECT_EQ(std::string(all[at].first) + "=" + all[at].second, line) << at;
}

}  // namespace
