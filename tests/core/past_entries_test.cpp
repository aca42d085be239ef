/*
 * Tests how past entries are found and removed. IsPastEntry sorts single lines against a fixed
 * day. CountPastEntries and ExtractPastEntries work on a bare ScheduleList. DeletePastEntries and
 * CheckPastEntries work on an AppState whose Quendari.dat is written into the test folder and
 * loaded in SetUp. The failure tests show that a removal stops, leaving the store and both files
 * as they were, when the settings could not be read, the data file cannot be replaced, the history
 * append fails or the data save fails.
 */
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "TestFolder.h"
#include "core/common/Sjis.h"
#include "core/store/DataFile.h"
#include "core/mainwin/PastEntries.h"

using namespace quendaris;
using namespace std::chrono;
using quendaris::testing::FolderTest;

namespace {

// Fixed day of 2024-05-08: a line dated 24/05/07 is past and 24/05/08 is not.
const Today kToday = MakeToday(2024y / 5 / 8);

// Keeps every Inform and Error text so tests can count shown errors, and turns down every
// question: Cancel for YesNoCancel and false for OkCancel.
class Recorder : public Dialogs {
public:
    void Inform(const std::string& t) override { informs.push_back(t); }
    void Error(const std::string& t) override { errors.push_back(t); }
    Answer YesNoCancel(const std::string&) override { return Answer::Cancel; }
    bool OkCancel(const std::string&) override { return false; }
    std::vector<std::string> informs, errors;
};

}  // namespace

TEST(PastEntry, OnlyOneOffAndPeriodLinesDatedBeforeTodayArePast)
{
    struct Case {
        const char* line;
        bool past;
    };
    // Only kinds 1 and 6 count, hidden ones marked with an asterisk included. A real date on any
    // other kind, a missing or non-digit kind, a date that does not exist or a short line is never
    // past. The two-digit years 95 and 05 read as past years, and 89 as a future one. For kind 6
    // the leading date decides, whatever follows the marker.
    const Case cases[] = {
        {"24/05/08 00 1 today", false},
        {"24/05/07 00 1 yesterday", true},
        {"24/05/07*00 1 hidden", true},
        {"95/06/01 00 1 1995", true},
        {"05/06/01 00 1 2005", true},
        {"89/01/01 00 1 2089", false},
        {"24/05/09 00 6 ends tomorrow \x81\xA5" "FROM\x81\xA5" "24/04/20", false},
        {"24/05/07 00 6 ended yesterday", true},
        {"@@/05/01 20 2 yearly", false},
        {"@@/@@/01 20 3 monthly", false},
        {"@@/@@/W1 00 4 weekly", false},
        {"@@/@@/A1 00 5 nth weekday", false},
        {"24/05/01 00 3 hand-edited monthly with a real date", false},
        {"24/05/01 00 7 no such kind", false},
        {"24/05/01 00 x kind is not a digit", false},
        {"24/05/01 00  kind is blank", false},
        {"24/05/01", false},
        {"23/02/29 00 1 no such day", false},
        {"24/13/01 00 1 no such month", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsPastEntry(c.line, kToday), c.past) << c.line;
}

TEST(PastEntry, RemovalTakesExactlyTheListedLinesWalkingOnAfterEachRemoval)
{
    ScheduleList list;
    // The lines are given out of date order. The result below shows that the list keeps them
    // sorted, so "24/05/06 00 x odd" ends up before "24/05/09 00 1 later".
    list.Assign({"24/05/01 00 1 a", "24/05/02 00 1 b", "24/05/03 00 3 hand-edited", "24/05/04*00 1 c",
                 "24/05/09 00 1 later", "24/05/05 00 6 d", "24/05/06 00 x odd", "@@/@@/W1 00 4 weekly"});
    // Adjacent past lines (a, then b) check that removing one does not skip the next. The kind-3
    // line and the odd-kind line stay, as in the cases above.
    const auto listed = CountPastEntries(list, kToday);
    EXPECT_EQ(listed, (std::vector<std::string>{"24/05/01 00 1 a", "24/05/02 00 1 b", "24/05/04*00 1 c", "24/05/05 00 6 d"}));

    // Extraction works on a copy so its return can be compared with what CountPastEntries listed
    // from the untouched list.
    ScheduleList copy = list;
    EXPECT_EQ(ExtractPastEntries(copy, kToday), listed);
    EXPECT_EQ(copy.Lines(), (std::vector<std::string>{"24/05/03 00 3 hand-edited", "24/05/06 00 x odd", "24/05/09 00 1 later",
                                                      "@@/@@/W1 00 4 weekly"}));
}

class PastEntries : public FolderTest {
protected:
    void SetUp() override
    {
        state.paths = MakeFilePaths(PathOf(""));
        state.today = kToday;
        WriteFile("Quendari.dat", JoinLines(kLines));
        ASSERT_FALSE(LoadSchedule(state));
    }
    std::string Data() const { return ReadFile(state.paths.data); }

    // Past on kToday are the first line and "24/04/01 00 6 trip". The list is sorted, so the trip
    // line comes first in every removal and listing.
    const std::vector<std::string> kLines = {"24/05/07 00 1 " + Sj("歯医者"), "24/05/10 00 1 later", "24/04/01 00 6 trip",
                                             "@@/@@/W1 00 4 weekly"};
    AppState state;
    Recorder dialogs;
};

TEST_F(PastEntries, DeleteAppendsEachLineToTheHistoryInListOrderThenSavesOnce)
{
    // The history file already holds a line, to show that new lines are appended after it rather
    // than replacing it.
    state.settings.SAVEHIS = true;
    WriteFile("Quendari.his", "an older removal\r\n");
    const PastRemoval r = DeletePastEntries(state);
    EXPECT_FALSE(r.error);
    EXPECT_EQ(r.removed, (std::vector<std::string>{"24/04/01 00 6 trip", kLines[0]}));
    EXPECT_EQ(ReadFile(state.paths.history), "an older removal\r\n24/04/01 00 6 trip\r\n" + kLines[0] + "\r\n");
    EXPECT_EQ(Data(), "24/05/10 00 1 later\r\n@@/@@/W1 00 4 weekly\r\n");

    // Without the history setting nothing goes to the history file.
    state.settings.SAVEHIS = false;
    // This line is only in memory, so it is removed without reaching the history, and the file's
    // bytes stay as the earlier save left them.
    state.schedule.Add("24/05/01 00 1 old");
    EXPECT_FALSE(DeletePastEntries(state).error);
    EXPECT_EQ(ReadFile(state.paths.history), "an older removal\r\n24/04/01 00 6 trip\r\n" + kLines[0] + "\r\n");
    EXPECT_EQ(Data(), "24/05/10 00 1 later\r\n@@/@@/W1 00 4 weekly\r\n");
}

TEST_F(PastEntries, AFailedHistoryAppendLosesNoEntryNowOrAtTheNextSave)
{
    state.settings.SAVEHIS = true;
    // A folder in the history file's place makes the append fail before anything is removed.
    mkdir(state.paths.history.c_str(), 0755);  // a folder where the history file should be
    const std::string before = Data();

    const PastRemoval r = DeletePastEntries(state);
    ASSERT_TRUE(r.error);
    EXPECT_NE(r.error->find("Quendari.his"), std::string::npos);
    EXPECT_TRUE(r.removed.empty());
    EXPECT_EQ(Data(), before);

    // Any later change is saved with the past lines still in it.
    state.schedule.Add("24/06/01 00 1 new");
    ASSERT_FALSE(SaveSchedule(state));
    // The store still holds both past lines, so the next save writes them back in sorted order
    // next to the new one.
    EXPECT_EQ(Data(), JoinLines({"24/04/01 00 6 trip", kLines[0], "24/05/10 00 1 later", "24/06/01 00 1 new",
                                 "@@/@@/W1 00 4 weekly"}));
}

TEST_F(PastEntries, ADataFileThatCannotBeReplacedGetsNoHistoryLineAndLosesNoEntry)
{
    // Checked before the history is touched, so a retry never appends the lines again.
    state.settings.SAVEHIS = true;
    WriteFile("Quendari.his", "an older removal\r\n");
    chmod(state.paths.data.c_str(), 0444);
    const std::string before = Data();
    // Two tries: if the read-only data file were found only after the history was appended, the
    // second try would add the lines twice.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const PastRemoval r = DeletePastEntries(state);
        ASSERT_TRUE(r.error);
        EXPECT_NE(r.error->find("Quendari.dat"), std::string::npos);
        EXPECT_TRUE(r.removed.empty());
        EXPECT_EQ(state.schedule.Lines(), (std::vector<std::string>{"24/04/01 00 6 trip", kLines[0], "24/05/10 00 1 later", "@@/@@/W1 00 4 weekly"}));
    }
    EXPECT_EQ(Data(), before);
    EXPECT_EQ(ReadFile(state.paths.history), "an older removal\r\n");
}

TEST_F(PastEntries, NothingIsRemovedWhileTheHistorySettingCannotBeKnown)
{
    // With the settings unreadable, SAVEHIS cannot be trusted, so nothing is removed and no
    // history file is made.
    state.settingsReadError = state.paths.ini + ": Permission denied";
    const std::string before = Data();
    const PastRemoval r = DeletePastEntries(state);
    ASSERT_TRUE(r.error);
    EXPECT_NE(r.error->find("Quendari.ini"), std::string::npos);
    EXPECT_EQ(Data(), before);
    EXPECT_EQ(state.schedule.size(), 4u);
    EXPECT_FALSE(std::filesystem::exists(state.paths.history));
}

TEST_F(PastEntries, CheckAsksUnlessAutomaticAndOnlyTheAnswerDecides)
{
    struct Case {
        const char* name;
        bool automatic;
        PastEntriesChoice choice;
        bool mayClose;
        bool removed;
    };
    const Case cases[] = {
        {"delete", false, PastEntriesChoice::Delete, true, true},
        {"keep", false, PastEntriesChoice::Keep, true, false},
        {"back", false, PastEntriesChoice::Back, false, false},
        {"automatic", true, PastEntriesChoice::Back, true, true},
    };
    const std::string before = Data();
    for (const auto& c : cases) {
        // Each case starts from the same four lines, because an earlier case may have removed two
        // of them.
        WriteFile("Quendari.dat", before);
        ASSERT_FALSE(LoadSchedule(state));
        state.settings.CLNAUTO = c.automatic;
        std::vector<std::string> shown;
        std::string question;
        // The callback stands in for the question window. Its choice alone decides, except with
        // CLNAUTO, where it is never called and the lines go even though it would answer Back.
        // Back returns false, which keeps the program open.
        const bool mayClose = CheckPastEntries(state, dialogs, [&](const auto& lines, const std::string& q) {
            shown = lines;
            question = q;
            return c.choice;
        });
        EXPECT_EQ(mayClose, c.mayClose) << c.name;
        EXPECT_EQ(Data() != before, c.removed) << c.name;
        EXPECT_EQ(state.schedule.size(), c.removed ? 2u : 4u) << c.name;
        if (c.automatic) {
            EXPECT_TRUE(shown.empty()) << c.name;
        } else {
            EXPECT_EQ(shown, (std::vector<std::string>{"24/04/01 00 6 trip", kLines[0]})) << c.name;
            // The question is compared after conversion with ToUtf8, and it carries the count of
            // listed lines, 2 here.
            EXPECT_EQ(ToUtf8(question), "古い予定が 2 件残っています．削除しますか？") << c.name;
        }
    }
    EXPECT_TRUE(dialogs.errors.empty());

    // Nothing past: no question at all.
    bool asked = false;
    // The automatic case removed the past lines, so the callback must not run and closing is
    // allowed.
    EXPECT_TRUE(CheckPastEntries(state, dialogs, [&](const auto&, const auto&) {
        asked = true;
        return PastEntriesChoice::Back;
    }));
    EXPECT_FALSE(asked);
}

TEST_F(PastEntries, AFailedRemovalIsShownAndKeepsTheProgramOpen)
{
    auto deleteAnswer = [](const auto&, const auto&) { return PastEntriesChoice::Delete; };

    state.settings.SAVEHIS = true;
    mkdir(state.paths.history.c_str(), 0755);
    EXPECT_FALSE(CheckPastEntries(state, dialogs, deleteAnswer));
    ASSERT_EQ(dialogs.errors.size(), 1u);
    EXPECT_EQ(state.schedule.size(), 4u);

    // The data file cannot be written: shown, and the close stops.
    state.settings.SAVEHIS = false;
    // Paths inside a folder that does not exist make the data save fail. The returned false and
    // the second error show that this failure, too, keeps the program open.
    state.paths = MakeFilePaths(PathOf("no-such-folder/"));
    EXPECT_FALSE(CheckPastEntries(state, dialogs, deleteAnswer));
    ASSERT_EQ(dialogs.errors.size(), 2u);
    EXPECT_NE(dialogs.errors[1].find("no-such-folder"), std::string::npos);
}
