#include "core/settings/ProfileFile.h"

#include "core/common/Sjis.h"
#include "TestFolder.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>

using namespace quendaris;

namespace {

TEST(ProfileNumber, DecimalAndThreeHexFormsElseNothing)
{
    struct Case {
        std::string_view text;
        std::optional<int> value;
    };
    const Case cases[] = {
        {"0", 0},
        {"42", 42},
        {"-999", -999},
        {"+5", 5},
        {"0x0A", 10},
        {"0X1f", 31},
        {"$FF", 255},
        {"-$A", -10},
        {"$FFFFFFFF", -1},  // a 32-bit pattern, as colour numbers are written
        {"$80000005", INT_MIN + 5},
        {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN},
        {"2147483648", std::nullopt},
        {"$100000000", std::nullopt},
        {"abc", std::nullopt},
        {"12abc", std::nullopt},
        {"1 2", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"$", std::nullopt},
        {"0x", std::nullopt},
        {"0xG", std::nullopt},
        {"1.5", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseProfileNumber(c.text), c.value) << "text: " << c.text;
}

class ProfileFileTest : public quendaris::testing::FolderTest {};

TEST_F(ProfileFileTest, ValuesAreTrimmedUnquotedAndConvertedWithDefaults)
{
    struct Case {
        std::string_view line;  // in section [INIT], key K
        std::optional<std::string> raw;
        int number;  // ReadInt with default 7
        bool onOff;  // ReadBool with default true
    };
    const Case cases[] = {
        {"K=abc", "abc", 7, true},
        {"K=  42 \t", "42", 42, true},
        {"K=0x0A", "0x0A", 10, true},
        {"K=2", "2", 2, true},
        {"K=0", "0", 0, false},
        {"K=$0", "$0", 0, false},
        {"K=", "", 7, true},
        {"K=   ", "", 7, true},
        {"K=\"\"", "", 7, true},
        {"K=\"  12  \"", "  12  ", 7, true},  // quotes keep the blanks inside them
        {"K= ' x ' ", " x ", 7, true},
        {"K=\"12", "\"12", 7, true},  // an unbalanced quote stays
        {"K=\"a\"b\"", "a\"b", 7, true},
        {"K=a=b", "a=b", 7, true},  // only the first "=" parts key and value
        {"  K  =5", "5", 5, true},
        {"k=5", "5", 5, true},
        {"K", std::nullopt, 7, true},    // no "=": not a key
        {";K=5", std::nullopt, 7, true},  // a comment
        {"", std::nullopt, 7, true},
    };
    for (const auto& c : cases) {
        const std::string path = WriteFile("case.ini", "[INIT]\r\n" + std::string(c.line) + "\r\n");
        const ProfileFile file = ProfileFile::Load(path);
        SCOPED_TRACE(std::string(c.line));
        EXPECT_EQ(file.ReadRaw("INIT", "K"), c.raw);
        EXPECT_EQ(file.ReadText("INIT", "K", "dflt"), c.raw.value_or("dflt"));
        EXPECT_EQ(file.ReadInt("INIT", "K", 7), c.number);
        EXPECT_EQ(file.ReadBool("INIT", "K", true), c.onOff);
    }
}

TEST_F(ProfileFileTest, FindsKeysOnlyInTheirSectionWhateverTheCaseAndLineEnds)
{
    // Mixed line ends; a key before any section; the same key in another section;
    // a section whose kanji differs from the looked-for one only by a letter-like trail byte.
    const std::string bytes =
        "GIRLTDY=1\r\n"
        "; comment\n"
        "[other]\r"
        "GIRLTDY=2\r\n"
        "  [ init ]  trailing\n"
        "GirlTdy=3\r"
        "fntname=" + Sj("表示ソ") + "\r\n"
        "[\x83\x41]\r\n"
        "K=kana\r\n"
        "[INIT]\r\n"
        "GIRLWEK=4";
    const ProfileFile file = ProfileFile::Load(WriteFile("q.ini", bytes));
    EXPECT_EQ(file.ReadRaw("INIT", "GIRLTDY"), "3");
    EXPECT_EQ(file.ReadRaw("Other", "girltdy"), "2");
    EXPECT_EQ(file.ReadRaw("INIT", "FNTNAME"), Sj("表示ソ"));  // trail bytes 0x5C kept
    EXPECT_EQ(file.ReadRaw("\x83\x41", "K"), "kana");
    EXPECT_EQ(file.ReadRaw("\x83\x61", "K"), std::nullopt);
    // Only the first of two sections of the same name is looked at.
    EXPECT_EQ(file.ReadRaw("INIT", "GIRLWEK"), std::nullopt);
    EXPECT_EQ(file.ReadRaw("INIT", "MISSING"), std::nullopt);
    EXPECT_EQ(file.ReadRaw("NOSECTION", "GIRLTDY"), std::nullopt);
}

TEST_F(ProfileFileTest, LongValuesAreCutAt1023BytesNeverInsideACharacter)
{
    const std::string ascii(1100, 'x');
    // A two-byte character whose lead byte would be the 1023rd byte.
    const std::string straddling = std::string(1022, 'x') + Sj("メモ");
    const std::string quoted = "\"" + std::string(1023, 'y') + "\"";
    const ProfileFile file = ProfileFile::Load(WriteFile(
        "long.ini", "[INIT]\r\nA=" + ascii + "\r\nB=" + straddling + "\r\nC=" + quoted + "\r\n"));
    EXPECT_EQ(file.ReadRaw("INIT", "A"), std::string(1023, 'x'));
    EXPECT_EQ(file.ReadRaw("INIT", "B"), std::string(1022, 'x'));
    EXPECT_EQ(file.ReadRaw("INIT", "C"), std::string(1023, 'y'));
}

TEST_F(ProfileFileTest, SetChangesMemoryInPlaceAndSaveWritesItAllOnce)
{
    const std::string before =
        "; written by hand\r\n"
        "[Other]\r\n"
        "GIRLTDY=9\r\n"
        "NOTE=" + Sj("予定表　ソフト") + "\r\n"
        "\r\n"
        "[INIT]\r\n"
        "girltdy = \"3\"\r\n"
        "UNKNOWN=keep me\r\n"
        "FNTNAME=" + Sj("ＭＳ ゴシック") + "\r\n"
        "\r\n"
        "[Last]\r\n"
        "X=1\r\n";
    const std::string path = WriteFile("s.ini", before);
    ProfileFile file = ProfileFile::Load(path);
    EXPECT_TRUE(file.Exists());

    ASSERT_EQ(file.SetInt("init", "GIRLTDY", 5), std::nullopt);
    ASSERT_EQ(file.SetText("INIT", "VIEWEDT", Sj("/opt/エディタ")), std::nullopt);
    ASSERT_EQ(file.SetBool("INIT", "PRNTIME", false), std::nullopt);
    EXPECT_EQ(ReadFile(path), before);  // nothing on disk before the save

    const std::string after =
        "; written by hand\r\n"
        "[Other]\r\n"
        "GIRLTDY=9\r\n"
        "NOTE=" + Sj("予定表　ソフト") + "\r\n"
        "\r\n"
        "[INIT]\r\n"
        "girltdy =5\r\n"
        "UNKNOWN=keep me\r\n"
        "FNTNAME=" + Sj("ＭＳ ゴシック") + "\r\n"
        "VIEWEDT=" + Sj("/opt/エディタ") + "\r\n"
        "PRNTIME=0\r\n"
        "\r\n"
        "[Last]\r\n"
        "X=1\r\n";
    EXPECT_EQ(file.Content(), after);
    ASSERT_EQ(file.Save(), std::nullopt);
    EXPECT_EQ(ReadFile(path), after);
    EXPECT_EQ(ProfileFile::Load(path).ReadText("INIT", "VIEWEDT", ""), Sj("/opt/エディタ"));
}

TEST_F(ProfileFileTest, EveryTextComesBackExactlyAndOnlyValuesReadingWouldChangeGetQuotes)
{
    // Reading drops blanks at the ends and takes one pair of quotation marks
    // off; a value either would change is stored inside one more pair of "".
    struct Case {
        std::string value;
        std::string stored;  // what follows "K=" in the file
    };
    const Case cases[] = {
        {"plain", "plain"},
        {"in the middle", "in the middle"},
        {"", ""},
        {" y ", "\" y \""},
        {"\tx", "\"\tx\""},
        {"x\t", "\"x\t\""},
        {"   ", "\"   \""},
        {Sj(" メモ１．"), "\"" + Sj(" メモ１．") + "\""},
        {"\"x\"", "\"\"x\"\""},
        {"'z'", "\"'z'\""},
        {"\"\"", "\"\"\"\""},
        {"\" a \"", "\"\" a \"\""},
        {"\"abc", "\"abc"},  // a quotation mark at one end only is kept by reading
        {"abc\"", "abc\""},
        {"'a\"", "'a\""},
        {"\"", "\""},
        {" \"a", "\" \"a\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("[" + c.value + "]");
        const std::string path = WriteFile("q.ini", "[INIT]\r\nK=old\r\n");
        ProfileFile file = ProfileFile::Load(path);
        ASSERT_EQ(file.SetText("INIT", "K", c.value), std::nullopt);
        ASSERT_EQ(file.Save(), std::nullopt);
        EXPECT_EQ(ReadFile(path), "[INIT]\r\nK=" + c.stored + "\r\n");
        EXPECT_EQ(ProfileFile::Load(path).ReadText("INIT", "K", "?"), c.value);
    }

    // A hand-written '"x"' read as "x" stays so at every save.
    const std::string path = WriteFile("q.ini", "[INIT]\r\nA=\"\"x\"\"\r\n");
    ProfileFile file = ProfileFile::Load(path);
    const std::string read = file.ReadText("INIT", "A", "");
    ASSERT_EQ(read, "\"x\"");
    ASSERT_EQ(file.SetText("INIT", "A", read), std::nullopt);
    ASSERT_EQ(file.Save(), std::nullopt);
    EXPECT_EQ(ReadFile(path), "[INIT]\r\nA=\"\"x\"\"\r\n");
}

TEST_F(ProfileFileTest, MissingSectionAndFileAreAddedAtTheEnd)
{
    const std::string created = PathOf("new.ini");
    ProfileFile fresh = ProfileFile::Load(created);
    EXPECT_EQ(fresh.LoadError(), std::nullopt);
    EXPECT_FALSE(fresh.Exists());
    ASSERT_EQ(fresh.SetInt("INIT", "VPOS000", -999), std::nullopt);
    ASSERT_EQ(fresh.Save(), std::nullopt);
    EXPECT_EQ(ReadFile(created), "[INIT]\r\nVPOS000=-999\r\n");

    // Lone LF and lone CR line ends come back as CR LF; a last line without an end gets one.
    const std::string path = WriteFile("old.ini", "[Other]\nA=1\rB=2");
    ProfileFile file = ProfileFile::Load(path);
    ASSERT_EQ(file.SetText("INIT", "BRTHDAY", "96/08/05"), std::nullopt);
    ASSERT_EQ(file.Save(), std::nullopt);
    EXPECT_EQ(ReadFile(path), "[Other]\r\nA=1\r\nB=2\r\n[INIT]\r\nBRTHDAY=96/08/05\r\n");
}

TEST_F(ProfileFileTest, FailedSavesReportTheErrorAndChangeNothing)
{
    // The folder does not exist: the save fails and creates nothing.
    ProfileFile nowhere = ProfileFile::Load(PathOf("no-such-folder/q.ini"));
    EXPECT_FALSE(nowhere.Exists());
    ASSERT_EQ(nowhere.SetInt("INIT", "GIRLTDY", 1), std::nullopt);
    const auto error = nowhere.Save();
    ASSERT_TRUE(error.has_value());
    EXPECT_NE(error->find("no-such-folder"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(PathOf("no-such-folder")));

    // A file that exists but cannot be read is never overwritten with the little that was read.
    const std::string unreadable = PathOf("dir.ini");
    std::filesystem::create_directory(unreadable);
    ProfileFile broken = ProfileFile::Load(unreadable);
    EXPECT_TRUE(broken.Exists());
    ASSERT_TRUE(broken.LoadError().has_value());
    EXPECT_EQ(broken.SetInt("INIT", "GIRLTDY", 1), broken.LoadError());
    EXPECT_EQ(broken.Save(), broken.LoadError());
    EXPECT_TRUE(std::filesystem::is_directory(unreadable));

    // A line break in a value would forge a line of its own.
    const std::string path = WriteFile("s.ini", "[INIT]\r\nVIEWEDT=a\r\n");
    ProfileFile file = ProfileFile::Load(path);
    EXPECT_TRUE(file.SetText("INIT", "VIEWEDT", "x\r\nGIRLTDY=5").has_value());
    EXPECT_TRUE(file.SetText("INIT", "VIEWEDT", "x\nGIRLTDY=5").has_value());
    EXPECT_EQ(file.Content(), "[INIT]\r\nVIEWEDT=a\r\n");

    // A file marked read-only is not replaced, although its folder would allow it.
    std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
    ASSERT_EQ(file.SetInt("INIT", "GIRLTDY", 1), std::nullopt);
    EXPECT_TRUE(file.Save().has_value());
    EXPECT_EQ(ReadFile(path), "[INIT]\r\nVIEWEDT=a\r\n");
}

}  // namespace
