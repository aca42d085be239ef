// The data file changed by another program (an editor, a sync tool) while
// the store holds what was read: every save takes the new lines in first and
// makes its change on top of them, or says why it cannot.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include <gtest/gtest.h>

#include "RecordingDialogs.h"
#include "TestFolder.h"
#include "core/mainwin/Completing.h"
#include "core/mainwin/Postponing.h"
#include "core/setup/Registration.h"
#include "core/setup/UndoRedo.h"
#include "core/store/DataFile.h"
#include "core/store/History.h"
#include "core/mainwin/PastEntries.h"
#include "core/shell/AppState.h"
#include "core/shell/StoreCommit.h"

using namespace quendaris;
using namespace quendaris::testing;
using namespace std::chrono;

namespace {

class OutsideChange : public FolderTest {
protected:
    void Start(const std::vector<std::string>& lines)
    {
        PrepareStartup(state, 2024y / May / 8d, dir_.Path());
        state.settings.SAVEHIS = true;
        ASSERT_FALSE(WriteTextLines(state.paths.data, lines));
        ASSERT_FALSE(LoadSchedule(state));
        editor = EntryEditor(state.today.text);
    }
    // What an editor does: appends a line in place.
    void AppendByHand(const std::string& line) const { std::ofstream(state.paths.data, std::ios::app | std::ios::binary) << line << "\r\n"; }
    // What a sync tool does: a new file renamed over the old one.
    void ReplaceByHand(const std::vector<std::string>& lines) const
    {
        WriteFile("incoming", JoinLines(lines));
        std::filesystem::rename(PathOf("incoming"), state.paths.data);
    }
    std::string Data() const { return ReadFile(state.paths.data); }
    void Add(const char* dd, const char* text)
    {
        editor.PressKind(KindButton::Standard);
        for (auto [box, value] : {std::pair{NumberBox::Year, "24"}, {NumberBox::Month, "06"}, {NumberBox::Day, dd}}) editor.BoxChanged(box, value);
        editor.InputChanged(text);
        last = AddEntry(editor, state, dialogs);
    }
    void Load(const std::string& line) { LoadEntry(editor, state, dialogs, state.schedule.IndexOfFirst(line)); }

    AppState state;
    EntryEditor editor;
    RecordingDialogs dialogs;
    EditResult last;
};

}  // namespace

TEST_F(OutsideChange, TheFileIsComparedByItsTimesAndThenByItsBytes)
{
    Start({"24/05/01 00 1 a"});
    const FileStamp read = state.dataStamp;
    EXPECT_FALSE(CheckFileUnchanged(state.paths.data, read).changed);

    struct Case {
        const char* name;
        std::function<void()> change;
        bool changed;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"only touched", [&] { utimensat(AT_FDCWD, state.paths.data.c_str(), nullptr, 0); }, false, {}},
        {"made read-only", [&] { chmod(state.paths.data.c_str(), 0444); }, false, {}},
        {"the same bytes renamed over it", [&] { ReplaceByHand({"24/05/01 00 1 a"}); }, false, {}},
        {"other bytes of the same size", [&] { ReplaceByHand({"24/05/01 00 1 b"}); }, true, {"24/05/01 00 1 b"}},
        {"a line appended", [&] { AppendByHand("@@/@@/15 00 3 hand"); }, true, {"24/05/01 00 1 a", "@@/@@/15 00 3 hand"}},
        // Gone: the next save makes it again from the store rather than emptying it.
        {"removed", [&] { std::filesystem::remove(state.paths.data); }, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        chmod(state.paths.data.c_str(), 0644);
        ASSERT_FALSE(WriteTextLines(state.paths.data, {"24/05/01 00 1 a"}));
        ASSERT_FALSE(LoadSchedule(state));
        c.change();
        const FileCheck check = CheckFileUnchanged(state.paths.data, state.dataStamp);
        EXPECT_FALSE(check.error);
        EXPECT_EQ(check.changed, c.changed);
        EXPECT_EQ(check.lines, c.lines);
    }

    // A file that was not there when read, and is now.
    std::filesystem::remove(state.paths.data);
    ASSERT_FALSE(LoadSchedule(state));
    AppendByHand("24/05/02 00 1 new");
    EXPECT_TRUE(CheckFileUnchanged(state.paths.data, state.dataStamp).changed);
    // A file that cannot be read now cannot be told unchanged.
    std::filesystem::remove(state.paths.data);
    std::filesystem::create_directory(state.paths.data);
    EXPECT_EQ(CheckFileUnchanged(state.paths.data, read).error.value_or(""), state.paths.data + ": Is a directory");
}

TEST_F(OutsideChange, AFileReadAheadIsReadAgainWhenItChangedBeforeItIsTaken)
{
    // The window reads the file on a second thread before it holds the
    // folder; a terminal command may save in between.
    Start({"24/05/01 00 1 a"});
    const std::vector<std::string> now{"24/05/01 00 1 a", "24/05/02 00 1 saved meanwhile"};
    struct Step {
        const char* what;
        std::function<void()> change;
        std::vector<std::string> expected;
    } steps[] = {
        {"renamed over", [&] { ReplaceByHand(now); }, now},
        {"appended in place", [&] { AppendByHand("24/05/03 00 1 by hand"); }, {"24/05/01 00 1 a", "24/05/02 00 1 saved meanwhile", "24/05/03 00 1 by hand"}},
        {"removed", [&] { std::filesystem::remove(state.paths.data); }, {}},
        {"made again", [&] { ASSERT_FALSE(WriteTextLines(state.paths.data, {"24/05/04 00 1 new"})); }, {"24/05/04 00 1 new"}},
        {"left alone", [] {}, {"24/05/04 00 1 new"}},
    };
    for (const auto& step : steps) {
        ScheduleRead ahead = ReadScheduleFile(state.paths.data);
        step.change();
        ASSERT_FALSE(LoadSchedule(state, std::move(ahead))) << step.what;
        EXPECT_EQ(state.schedule.Lines(), step.expected) << step.what;
        EXPECT_FALSE(CheckFileUnchanged(state.paths.data, state.dataStamp).changed) << step.what;
    }
}

TEST_F(OutsideChange, AHandAddedLineSurvivesAnAddADeleteAndAnUndo)
{
    Start({"24/05/01 00 1 a", "24/05/20 00 1 b"});
    AppendByHand("@@/@@/15 00 3 by hand");

    Add("01", "added");
    EXPECT_TRUE(last.reloaded);
    EXPECT_EQ(Data(), "24/05/01 00 1 a\r\n24/05/20 00 1 b\r\n24/06/01 00 1 added\r\n@@/@@/15 00 3 by hand\r\n");
    EXPECT_EQ(state.schedule[*editor.selection], "24/06/01 00 1 added");

    // Another hand edit, then a delete: the history gets the line, the file keeps the hand's.
    AppendByHand("@@/@@/16 00 3 second");
    Load("24/05/20 00 1 b");
    last = DeleteEntry(editor, state, dialogs);
    EXPECT_TRUE(last.reloaded);
    EXPECT_EQ(Data(), "24/05/01 00 1 a\r\n24/06/01 00 1 added\r\n@@/@@/15 00 3 by hand\r\n@@/@@/16 00 3 second\r\n");
    EXPECT_EQ(ReadHistory(state.paths.history).lines, std::vector<std::string>{"24/05/20 00 1 b"});

    // Undone after one more: the line comes back to its sorted place among them.
    AppendByHand("24/05/30 00 1 third");
    last = UndoLastChange(state, dialogs);
    EXPECT_TRUE(last.reloaded);
    EXPECT_EQ(Data(), "24/05/01 00 1 a\r\n24/05/20 00 1 b\r\n24/05/30 00 1 third\r\n24/06/01 00 1 added\r\n@@/@@/15 00 3 by hand\r\n"
                      "@@/@@/16 00 3 second\r\n");
    EXPECT_TRUE(dialogs.errors.empty());
    // Nothing more came in, so the next change is a plain one.
    EXPECT_FALSE(RedoLastChange(state, dialogs).reloaded);
}

TEST_F(OutsideChange, AChangeWhoseLineIsGoneIsNotMadeAndTheUserIsToldWhy)
{
    Start({"24/05/01 00 1 a", "@@/@@/15 00 3 monthly"});
    Load("24/05/01 00 1 a");
    editor.InputChanged("a changed");
    ReplaceByHand({"@@/@@/15 00 3 monthly", "24/05/09 00 1 other"});
    last = ChangeEntry(editor, state, dialogs);
    EXPECT_TRUE(last.reloaded);
    EXPECT_EQ(last.change, ListChange::None);
    ASSERT_EQ(dialogs.errors.size(), 1u);
    EXPECT_EQ(dialogs.errors[0],
              "Quendari.dat がほかのプログラムで書き換えられていたため、読み込み直しました。変更しようとした予定がもうないため、この変更は取りやめました。");
    // The store is what the file holds; the typed text waits in the editor.
    EXPECT_EQ(state.schedule.Lines(), (std::vector<std::string>{"24/05/09 00 1 other", "@@/@@/15 00 3 monthly"}));
    EXPECT_EQ(Data(), "@@/@@/15 00 3 monthly\r\n24/05/09 00 1 other\r\n");
    EXPECT_EQ(editor.BodyPart, "a changed");
    EXPECT_FALSE(editor.selection);

    // Completing, postponing and removing past entries go on top of the new lines alike.
    AppendByHand("24/05/08 00 1 today's");
    const CompleteResult hidden = CompleteEntry(state, "@@/@@/15 00 3 monthly");
    EXPECT_TRUE(hidden.reloaded);
    EXPECT_EQ(Data(), "24/05/08 00 1 today's\r\n24/05/09 00 1 other\r\n@@/@@/15*00 3 monthly\r\n");
    AppendByHand("24/05/02 00 1 past");
    const PostponeResult moved = PostponeEntry(state, {"24/05/09 00 1 other", 1}, 2);
    EXPECT_TRUE(moved.reloaded);
    EXPECT_EQ(state.schedule[moved.index], "24/05/11 00 1 other");
    AppendByHand("24/05/03 00 1 past too");
    const PastRemoval removal = DeletePastEntries(state);
    EXPECT_TRUE(removal.reloaded);
    // Only the past line that was shown goes; the one that came with the file stays for the next question.
    EXPECT_EQ(removal.removed, std::vector<std::string>{"24/05/02 00 1 past"});
    EXPECT_EQ(Data(), "24/05/03 00 1 past too\r\n24/05/08 00 1 today's\r\n24/05/11 00 1 other\r\n@@/@@/15*00 3 monthly\r\n");
}

TEST_F(OutsideChange, WhileNothingIsEditedTheNewLinesAreTakenInAndTheUndoStepsStay)
{
    Start({"24/05/01 00 1 a"});
    Add("01", "added");
    EXPECT_FALSE(TakeInOutsideChange(state).changed);
    AppendByHand("@@/@@/15 00 3 by hand");
    const TakeInResult taken = TakeInOutsideChange(state);
    EXPECT_TRUE(taken.changed);
    EXPECT_EQ(state.schedule.Lines(), (std::vector<std::string>{"24/05/01 00 1 a", "24/06/01 00 1 added", "@@/@@/15 00 3 by hand"}));
    EXPECT_TRUE(state.undo.CanUndo());
    // The save that follows finds the file as it was taken in.
    EXPECT_FALSE(UndoLastChange(state, dialogs).reloaded);
    EXPECT_EQ(Data(), "24/05/01 00 1 a\r\n@@/@@/15 00 3 by hand\r\n");
}
