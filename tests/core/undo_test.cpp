// Taking changes back and making them again, the daily backup, and deleting
// while the settings cannot be read.
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <deque>
#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include "RecordingDialogs.h"
#include "TestFolder.h"
#include "core/common/Sjis.h"
#include "core/mainwin/Completing.h"
#include "core/mainwin/Postponing.h"
#include "core/setup/Registration.h"
#include "core/setup/UndoRedo.h"
#include "core/store/DataFile.h"
#include "core/shell/StoreCommit.h"

using namespace quendaris;
using namespace quendaris::testing;
using namespace std::chrono;

namespace {

// Each test works on a fresh temporary folder from FolderTest, holding the data, history, backup
// and settings files.
class UndoTest : public FolderTest {
protected:
    // PrepareStartup fixes the paths and today's date; the data file is written and read back
    // before the editor is made with today's text. Each setup call reports success by a false
    // value, and an ASSERT here ends only this helper, not the calling test.
    void Start(const std::vector<std::string>& lines, year_month_day today = 2024y / May / 8d)
    {
        PrepareStartup(state, today, dir_.Path());
        ASSERT_FALSE(WriteTextLines(state.paths.data, lines));
        ASSERT_FALSE(LoadSchedule(state));
        editor = EntryEditor(state.today.text);
    }
    std::string Data() const { return ReadFile(state.paths.data); }
    // Selects the first schedule line whose bytes equal the given text, as a user picking it in
    // the list.
    void Load(const std::string& line) { LoadEntry(editor, state, dialogs, state.schedule.IndexOfFirst(line)); }

    AppState state;
    EntryEditor editor;
    RecordingDialogs dialogs;
};

}  // namespace

// Seven kinds of change are applied, each taken back one by one and then made again, checking the
// data file and the in-memory list at every step.
TEST_F(UndoTest, EveryKindOfChangeIsTakenBackAndMadeAgainStepByStep)
{
    Start({"24/05/08 00 1 today", "24/05/20 00 1 later", "@@/@@/25 00 3 monthly"});
    // With SAVEHIS on, completed and deleted lines are appended to the history file.
    state.settings.SAVEHIS = true;
    // Holds the file before any step and after each, so undo step i must give back files[i - 1].
    std::vector<std::string> files{Data()};  // the data file after each step
    const std::vector<std::function<void()>> steps = {
        [&] {
            editor.PressKind(KindButton::Standard);
            for (auto [box, text] : {std::pair{NumberBox::Year, "24"}, {NumberBox::Month, "6"}, {NumberBox::Day, "1"}})
                editor.BoxChanged(box, text);
            editor.InputChanged("added");
            AddEntry(editor, state, dialogs);
        },
        [&] {
            Load("24/05/20 00 1 later");
            editor.InputChanged("changed");
            ChangeEntry(editor, state, dialogs);
        },
        [&] {
            Load("@@/@@/25 00 3 monthly");
            HideEntry(editor, state, dialogs);
        },
        [&] {
            Load("@@/@@/25*00 3 monthly");
            HideEntry(editor, state, dialogs);
        },
        [&] { PostponeEntry(state, *FindPostponeTarget(state.schedule, "24/05/08 00 1 today"), 3); },
        [&] { CompleteEntry(state, "24/05/11 00 1 today"); },
        [&] {
            Load("24/06/01 00 1 added");
            DeleteEntry(editor, state, dialogs);
        },
    };
    // Each step must change the file, otherwise undo and redo would have nothing to tell apart.
    for (const auto& step : steps) {
        step();
        ASSERT_NE(Data(), files.back());
        files.push_back(Data());
    }
    const std::string history = ReadFile(state.paths.history);
    // Postponing 24/05/08 by 3 days gives 24/05/11, the line that is then completed; the deleted
    // line follows it.
    EXPECT_EQ(history, "24/05/11 00 1 today\r\n24/06/01 00 1 added\r\n");
    EXPECT_EQ(ToUtf8(UndoCaption(state)), "元に戻す（削除）");

    // Seven steps leave eight files, so this walks back from index 7 to 1.
    for (size_t i = files.size() - 1; i > 0; --i) {
        EXPECT_NE(UndoLastChange(state, dialogs).change, ListChange::None);
        EXPECT_EQ(Data(), files[i - 1]) << "undo to step " << i - 1;
        EXPECT_EQ(JoinLines(state.schedule.Lines()), files[i - 1]);
    }
    EXPECT_FALSE(state.undo.CanUndo());
    EXPECT_EQ(UndoLastChange(state, dialogs).change, ListChange::None);
    // The history is a log: taking a deletion back leaves its line there.
    EXPECT_EQ(ReadFile(state.paths.history), history);

    for (size_t i = 1; i < files.size(); ++i) {
        EXPECT_NE(RedoLastChange(state, dialogs).change, ListChange::None);
        EXPECT_EQ(Data(), files[i]) << "redo to step " << i;
    }
    EXPECT_FALSE(state.undo.CanRedo());
    // Made again, a deletion is not logged a second time.
    EXPECT_EQ(ReadFile(state.paths.history), history);
    EXPECT_TRUE(dialogs.errors.empty());
    EXPECT_TRUE(dialogs.informs.empty());
}

TEST_F(UndoTest, ANewChangeEndsRedoAndTheOldestStepsGoPastTheLimit)
{
    Start({"@@/@@/25 00 3 m"});
    // Toggling the hide mark kMaxSteps + 5 times overflows the history; only the newest kMaxSteps
    // steps stay.
    for (size_t i = 0; i < UndoHistory::kMaxSteps + 5; ++i) {
        Load(state.schedule[0]);
        HideEntry(editor, state, dialogs);
    }
    size_t undone = 0;
    while (UndoLastChange(state, dialogs).change != ListChange::None) ++undone;
    EXPECT_EQ(undone, UndoHistory::kMaxSteps);
    ASSERT_TRUE(state.undo.CanRedo());
    Load(state.schedule[0]);
    // Any new change after an undo drops every step that could still be made again.
    HideEntry(editor, state, dialogs);
    EXPECT_FALSE(state.undo.CanRedo());
}

TEST_F(UndoTest, ALineThatMovedIsFoundByItsBytesAndOneThatIsGoneIsTold)
{
    Start({"24/05/01 00 1 a", "24/05/09 00 1 b", "24/05/20 00 1 c"});
    Load("24/05/20 00 1 c");
    editor.InputChanged("c2");
    ChangeEntry(editor, state, dialogs);
    // A line added before it moves it one row down.
    state.schedule.InsertAt(0, "24/04/01 00 1 first");
    // The undo finds its line by its bytes after the insertion pushed it from row 2 to row 3, and
    // restores "c" there.
    EXPECT_EQ(UndoLastChange(state, dialogs).row, 3u);
    EXPECT_EQ(state.schedule[3], "24/05/20 00 1 c");

    // Made again, then the line is changed behind the step's back: it cannot be found.
    RedoLastChange(state, dialogs);
    state.schedule.ReplaceAt(3, "24/05/20 00 1 other");
    // The changed line no longer matches, so the undo does nothing, tells the user once and drops
    // the step.
    EXPECT_EQ(UndoLastChange(state, dialogs).change, ListChange::None);
    ASSERT_EQ(dialogs.informs.size(), 1u);
    EXPECT_EQ(dialogs.informs[0], "元に戻す予定がリストにもうありません");
    EXPECT_FALSE(state.undo.CanUndo());
}

TEST_F(UndoTest, AnUndoThatCannotBeSavedStaysToBeTriedAgain)
{
    Start({"24/05/01 00 1 a"});
    Load("24/05/01 00 1 a");
    DeleteEntry(editor, state, dialogs);
    // A read-only data file makes the save after the undo fail.
    chmod(state.paths.data.c_str(), 0444);
    EXPECT_TRUE(UndoLastChange(state, dialogs).saveFailed);
    ASSERT_EQ(dialogs.errors.size(), 1u);
    // The failed save leaves neither the list nor the file changed, and the step stays on the
    // stack.
    EXPECT_TRUE(state.schedule.empty());
    EXPECT_EQ(Data(), "");
    chmod(state.paths.data.c_str(), 0644);
    // With write access back, the same undo is tried again and puts the deleted line back.
    EXPECT_EQ(UndoLastChange(state, dialogs).change, ListChange::Inserted);
    EXPECT_EQ(Data(), "24/05/01 00 1 a\r\n");
}

TEST_F(UndoTest, TheFirstSaveOfADayKeepsTheFileAsItWasBefore)
{
    Start({"24/05/01 00 1 a"});
    const std::string backup = BackupPath(state.paths);
    EXPECT_FALSE(std::filesystem::exists(backup));
    state.schedule.Add("24/05/02 00 1 b");
    ASSERT_FALSE(SaveSchedule(state));
    // The backup holds the file as it was before the day's first save, not the new content.
    EXPECT_EQ(ReadFile(backup), "24/05/01 00 1 a\r\n");
    // Later saves of the same day leave it alone.
    state.schedule.Add("24/05/03 00 1 c");
    ASSERT_FALSE(SaveSchedule(state));
    EXPECT_EQ(ReadFile(backup), "24/05/01 00 1 a\r\n");

    // A backup written on an earlier day is replaced by the first save of today.
    const time_t longAgo = 24 * 3600 * 365;  // 1971
    // Both access and modification times are set far in the past, so the backup counts as one from
    // an earlier day.
    const struct timeval times[2] = {{longAgo, 0}, {longAgo, 0}};
    ASSERT_EQ(utimes(backup.c_str(), times), 0);
    state.schedule.Add("24/05/04 00 1 d");
    ASSERT_FALSE(SaveSchedule(state));
    // The backup is replaced by the file as it stood before this save: a, b and c, without d.
    EXPECT_EQ(ReadFile(backup), "24/05/01 00 1 a\r\n24/05/02 00 1 b\r\n24/05/03 00 1 c\r\n");

    // A backup that cannot be written does not stop the save; it is told as a warning.
    ASSERT_EQ(utimes(backup.c_str(), times), 0);
    chmod(backup.c_str(), 0444);
    state.schedule.Add("24/05/05 00 1 e");
    // CommitStore still saves; the failure to write the backup comes back as a warning naming the
    // file.
    const CommitResult r = CommitStore(state, {}, {});
    EXPECT_TRUE(r.saved);
    ASSERT_TRUE(r.warning);
    EXPECT_NE(r.warning->find("Quendari.bak"), std::string::npos);
    EXPECT_NE(Data().find("24/05/05"), std::string::npos);
}

// The backup's day is judged by clockDay, so a start-up day in 2099 or 2000 changes nothing.
TEST_F(UndoTest, TheBackupBelongsToTheClocksDayNotToTheDayTheViewsAreAskedFor)
{
    // The clock says 8 May 2024; the backup's time is noon of a day, by the local calendar.
    const auto setBackupDay = [&](int day) {
        std::tm noon{};
        noon.tm_year = 2024 - 1900;
        // tm_mon counts from zero, so 4 is May; tm_isdst -1 lets mktime decide daylight saving,
        // and noon stays inside the same local day.
        noon.tm_mon = 4;
        noon.tm_mday = day;
        noon.tm_hour = 12;
        noon.tm_isdst = -1;
        const time_t when = mktime(&noon);
        const struct timeval times[2] = {{when, 0}, {when, 0}};
        ASSERT_EQ(utimes(BackupPath(state.paths).c_str(), times), 0);
    };
    for (const year_month_day asked : {2099y / January / 1d, 2000y / January / 1d}) {
        SCOPED_TRACE(int(asked.year()));
        Start({"24/05/01 00 1 a"}, asked);
        state.clockDay = 2024y / May / 8d;
        // A backup already written on the clock's day must be left as it is.
        WriteFile("Quendari.bak", "this morning\r\n");
        setBackupDay(8);
        state.schedule.Add("24/05/02 00 1 b");
        ASSERT_FALSE(SaveSchedule(state));
        EXPECT_EQ(ReadFile(BackupPath(state.paths)), "this morning\r\n");
        // One of the day before is replaced by the day's first save.
        setBackupDay(7);
        state.schedule.Add("24/05/03 00 1 c");
        ASSERT_FALSE(SaveSchedule(state));
        // A backup dated the day before is replaced with the file before this save, holding a and
        // b.
        EXPECT_EQ(ReadFile(BackupPath(state.paths)), "24/05/01 00 1 a\r\n24/05/02 00 1 b\r\n");
    }
}

// A start without a data file loads an empty schedule.
TEST_F(UndoTest, NoBackupIsMadeOfAFileThatDidNotExist)
{
    PrepareStartup(state, 2024y / May / 8d, dir_.Path());
    ASSERT_FALSE(LoadSchedule(state));
    state.schedule.Add("24/05/01 00 1 a");
    ASSERT_FALSE(SaveSchedule(state));
    EXPECT_FALSE(std::filesystem::exists(BackupPath(state.paths)));
}

// Each case puts something unreadable in the settings file's place and checks that deletion is
// refused.
TEST_F(UndoTest, ASettingsFileThatCannotBeReadStopsEveryDeletion)
{
    namespace fs = std::filesystem;
    // A folder, a link loop and a file over the size cap in the settings file's place.
    const std::vector<std::function<void(const std::string&)>> odd = {
        [](const std::string& ini) { fs::create_directory(ini); },
        [](const std::string& ini) { fs::create_symlink(ini, ini); },
        [](const std::string& ini) { fs::resize_file((std::ofstream(ini), ini), (std::uintmax_t(1) << 30) + 1); },
    };
    // remove_all before and after each case clears a folder or a link alike, so the cases do not
    // affect one another.
    for (size_t i = 0; i < odd.size(); ++i) {
        SCOPED_TRACE(i);
        const std::string ini = dir_.Path("Quendari.ini");
        fs::remove_all(ini);
        // The third case makes a file of 2^30 + 1 bytes; the comma expression first creates it
        // through a temporary ofstream, then passes the path to resize_file.
        odd[i](ini);
        Start({"24/05/01 00 1 a"});
        ASSERT_TRUE(state.settingsReadError);
        Load("24/05/01 00 1 a");
        // Start may report errors of its own, so only the error from the deletion is counted.
        dialogs.errors.clear();
        EXPECT_EQ(DeleteEntry(editor, state, dialogs).change, ListChange::None);
        ASSERT_EQ(dialogs.errors.size(), 1u);
        EXPECT_NE(dialogs.errors[0].find("Quendari.ini"), std::string::npos);
        // The data file is left untouched and the deletion gives no change.
        EXPECT_EQ(Data(), "24/05/01 00 1 a\r\n");
        fs::remove_all(ini);
    }
}
