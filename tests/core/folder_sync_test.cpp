// The calendar folder: the decision table as a table, the pairing of items,
// and whole passes over a real folder.
#include <sys/stat.h>

#include <filesystem>
#include <gtest/gtest.h>

#include "RecordingDialogs.h"
#include "TestFolder.h"
#include "core/calendar/CalendarFolder.h"
#include "core/calendar/FolderState.h"
#include "core/calendar/FolderSync.h"
#include "core/common/Sjis.h"
#include "core/setup/Registration.h"
#include "core/setup/Restore.h"
#include "core/setup/UndoRedo.h"
#include "core/shell/AppState.h"
#include "core/shell/CalendarPass.h"
#include "core/store/DataFile.h"
#include "core/store/ScheduleLine.h"

using namespace quendaris;
using namespace std::chrono;
using quendaris::testing::RecordingDialogs;
using quendaris::testing::TestFolder;

namespace {

// The fixed day that plays "today" for every plan and for reading folder files back into entries,
// so no result depends on the clock.
constexpr year_month_day kToday = 2024y / 5 / 8;

}  // namespace

// Every combination that matters, one row each.
TEST(FolderSync, DecisionTable)
{
    // One decision case: last says whether the previous pass left a record for the item, readOnly
    // is that record's flag, here and folder are what each side shows now, and step is the answer
    // Decide must give.
    struct Row {
        const char* what;
        bool last, readOnly;
        Seen here, folder;
        SyncStep step;
    };
    // As the rows use them, a Seen's first flag marks the item as present, the second as differing
    // from the last pass, and the third as something the other side can hold. For example,
    // changedUnfit is present and changed but unfit.
    const Seen absent{false, false, true};
    const Seen same{true, false, true};
    const Seen changed{true, true, true};
    const Seen changedUnfit{true, true, false};
    // Rows with last false have no record from a previous pass. They cover first meetings, where
    // equal content on both sides pairs and needs no step. Rows with readOnly true describe an
    // item the last pass showed read-only.
    const Row rows[] = {
        {"new here", false, false, changed, absent, SyncStep::ToFolder},
        {"new here, the folder cannot hold it", false, false, changedUnfit, absent, SyncStep::LeaveOut},
        {"new in the folder", false, false, absent, changed, SyncStep::ToSchedule},
        {"new in the folder, read-only", false, false, absent, changedUnfit, SyncStep::ShowReadOnly},
        {"new on both sides, paired by content", false, false, changed, changed, SyncStep::Nothing},
        {"unchanged", true, false, same, same, SyncStep::Nothing},
        {"changed here", true, false, changed, same, SyncStep::ToFolder},
        {"changed here into a line the folder cannot hold", true, false, changedUnfit, same, SyncStep::DeleteInFolder},
        {"changed in the folder", true, false, same, changed, SyncStep::ToSchedule},
        {"changed in the folder into a read-only event", true, false, same, changedUnfit, SyncStep::DeleteInSchedule},
        {"changed on both sides", true, false, changed, changed, SyncStep::KeepBoth},
        {"changed here, read-only there", true, false, changed, changedUnfit, SyncStep::KeepBoth},
        {"deleted here", true, false, absent, same, SyncStep::DeleteInFolder},
        {"deleted in the folder", true, false, same, absent, SyncStep::DeleteInSchedule},
        {"deleted here, changed in the folder: the changed one stays", true, false, absent, changed, SyncStep::ToSchedule},
        {"deleted in the folder, changed here: the changed one stays", true, false, changed, absent, SyncStep::ToFolder},
        {"deleted here, read-only there now", true, false, absent, changedUnfit, SyncStep::ShowReadOnly},
        {"deleted on both sides", true, false, absent, absent, SyncStep::Forget},
        {"read-only, still", true, true, absent, {true, false, false}, SyncStep::ShowReadOnly},
        {"read-only, now a plain entry", true, true, absent, changed, SyncStep::ToSchedule},
        {"read-only, deleted", true, true, absent, absent, SyncStep::Forget},
    };
    // Each row is checked on its own, so their order does not matter; the message names the row
    // that failed.
    for (const Row& r : rows) {
        // The record is passed by pointer, and nullptr stands for "no previous pass". last lives
        // only for this iteration, which covers the whole call.
        const LastPass last{r.readOnly};
        EXPECT_EQ(Decide(r.here, r.folder, r.last ? &last : nullptr), r.step) << r.what;
    }
}

namespace {

// A record as the last pass left it. The UID is the file name, and the etag {1,1,1} equals the one
// Unchanged gives, so pairing it with Unchanged reads as an untouched file.
SyncRecord Entry(const std::string& file, const std::string& utf8)
{
    SyncRecord r;
    r.file = file;
    r.uid = file;
    r.etag = {1, 1, 1};
    r.line = Sj(utf8.c_str());
    return r;
}

// An item whose etag still matches the record: no event is parsed from it, so only the record's
// line speaks for it.
FolderItem Unchanged(const std::string& file) { return {file, {1, 1, 1}, std::nullopt, std::nullopt}; }

// An item whose etag {2,2,2} differs from every record. It carries the entry its event gives, with
// the same UID as the file name, so it pairs with Entry(file, ...) by record.
FolderItem Changed(const std::string& file, const char* utf8Line)
{
    EventAsEntry e;
    e.uid = file;
    e.line = Sj(utf8Line);
    return {file, {2, 2, 2}, e, std::nullopt};
}

// Test text is written in UTF-8 and converted with Sj, the form the schedule and the records hold.
std::vector<std::string> Lines(std::initializer_list<const char*> utf8)
{
    std::vector<std::string> out;
    for (const char* s : utf8) out.push_back(Sj(s));
    return out;
}

// "STEP here|folder" per item, for compact expectations.
std::vector<std::string> Steps(const Plan& plan)
{
    // Names are looked up by the step's numeric value, so this list has to follow SyncStep's
    // order.
    static const char* names[] = {"Nothing", "ToFolder", "ToSchedule", "DeleteInFolder", "DeleteInSchedule", "KeepBoth", "ShowReadOnly", "LeaveOut", "Forget"};
    std::vector<std::string> out;
    for (const PlanItem& i : plan.items) out.push_back(std::string(names[int(i.step)]) + " " + ToUtf8(i.hereLine) + "|" + ToUtf8(i.folderLine));
    return out;
}

}  // namespace

// PlanPass takes the schedule lines, the last pass's records, the folder's items, pairs of a line
// and what the program changed it into, and today. With such a pair, A's file is rewritten in
// place. Without it, the same lines give a delete and an add.
TEST(FolderSync, PairingByRecordRenameAndContent)
{
    using V = std::vector<std::string>;
    // The program changed A into A2: its file keeps its UID and is written anew.
    EXPECT_EQ(Steps(PlanPass(Lines({"24/05/09 00 1 A2"}), {Entry("a.ics", "24/05/08 00 1 A")}, {Unchanged("a.ics")},
                             {{Sj("24/05/08 00 1 A"), Sj("24/05/09 00 1 A2")}}, kToday)),
              (V{"ToFolder 24/05/09 00 1 A2|24/05/08 00 1 A"}));
    // By hand it counts as deleted and added.
    EXPECT_EQ(Steps(PlanPass(Lines({"24/05/09 00 1 A2"}), {Entry("a.ics", "24/05/08 00 1 A")}, {Unchanged("a.ics")}, {}, kToday)),
              (V{"DeleteInFolder |24/05/08 00 1 A", "ToFolder 24/05/09 00 1 A2|"}));
    // No state (lost): equal items pair, the rest go across.
    EXPECT_EQ(Steps(PlanPass(Lines({"24/05/08 00 1 A", "24/05/08 00 1 B"}), {},
                             {Changed("a.ics", "24/05/08 00 1 A"), Changed("c.ics", "24/05/08 00 1 C")}, {}, kToday)),
              (V{"Nothing 24/05/08 00 1 A|24/05/08 00 1 A", "ToSchedule |24/05/08 00 1 C", "ToFolder 24/05/08 00 1 B|"}));
    // Identical lines are items of their own: one of two deleted here.
    EXPECT_EQ(Steps(PlanPass(Lines({"24/05/08 00 1 A"}), {Entry("a1.ics", "24/05/08 00 1 A"), Entry("a2.ics", "24/05/08 00 1 A")},
                             {Unchanged("a1.ics"), Unchanged("a2.ics")}, {}, kToday)),
              (V{"Nothing 24/05/08 00 1 A|24/05/08 00 1 A", "DeleteInFolder |24/05/08 00 1 A"}));
    // A pass cut short after saving the folder's change here: the next one finds both agree.
    EXPECT_EQ(Steps(PlanPass(Lines({"24/05/08 00 1 A2"}), {Entry("a.ics", "24/05/08 00 1 A")}, {Changed("a.ics", "24/05/08 00 1 A2")},
                             {}, kToday)),
              (V{"Nothing 24/05/08 00 1 A2|24/05/08 00 1 A2"}));
    // Both sides made the same change.
    EXPECT_EQ(Steps(PlanPass(Lines({"24/05/09 00 1 A2"}), {Entry("a.ics", "24/05/08 00 1 A")}, {Changed("a.ics", "24/05/09 00 1 A2")},
                             {{Sj("24/05/08 00 1 A"), Sj("24/05/09 00 1 A2")}}, kToday)),
              (V{"Nothing 24/05/09 00 1 A2|24/05/09 00 1 A2"}));
}

// Records say two items were synced, yet the folder lists none. The plan raises its guard and
// reports the two synced items instead of planning deletions.
TEST(FolderSync, SuddenlyEmptyFolderIsGuarded)
{
    // The third argument is the empty folder; the rename list is empty too.
    const Plan plan = PlanPass(Lines({"24/05/08 00 1 A", "24/05/08 00 1 B"}),
                               {Entry("a.ics", "24/05/08 00 1 A"), Entry("b.ics", "24/05/08 00 1 B")}, {}, {}, kToday);
    EXPECT_TRUE(plan.guard);
    EXPECT_EQ(plan.synced, 2u);
    // A folder never synced may well be empty.
    EXPECT_FALSE(PlanPass(Lines({"24/05/08 00 1 A"}), {}, {}, {}, kToday).guard);
}

TEST(FolderSync, StateFileRoundTripAndDamage)
{
    // The second record starts default and gets only the fields set below. The tab, backslash and
    // two-line summary check that the text form escapes what would break a line-based format.
    FolderState state{"/home/u/cal", {Entry("a.ics", "24/05/08 00 1 タブ\tと\\バックスラッシュ"), {}}};
    state.records[1].file = "b.ics";
    state.records[1].uid = "b@x";
    state.records[1].readOnly = true;
    state.records[1].problem = EventProblem::TimeOfDay;
    state.records[1].summary = "歯医者\n二行";
    // A round trip must give back an equal state, read-only flag, problem and summary included.
    const std::string text = FolderStateText(state);
    EXPECT_EQ(ParseFolderState(text), state);
    // Dropping just the final byte must make parsing fail rather than yield a partial state. Text
    // of any other form fails as well.
    EXPECT_FALSE(ParseFolderState(text.substr(0, text.size() - 1)));  // cut short
    EXPECT_FALSE(ParseFolderState("something else\n"));
}

namespace {

// A data folder with a calendar folder "cal" inside it, and the state that
// every window and command shares.
class CalendarFolderTest : public ::testing::Test {
protected:
    // Startup is prepared for kToday in the test folder. CALDIR points at "cal" inside it. SAVEHIS
    // is on, so entries deleted by a pass reach the history file that the outside-changes test
    // reads.
    CalendarFolderTest()
    {
        PrepareStartup(state, kToday, dir.Path());
        state.settings.CALDIR = dir.Path("cal");
        state.settings.SAVEHIS = true;
    }

    // Replaces the schedule and saves it. SaveSchedule's result is asserted false, so a failed
    // save stops the test before any pass runs.
    void Schedule(std::initializer_list<const char*> utf8)
    {
        state.schedule.Assign(Lines(utf8));
        ASSERT_FALSE(SaveSchedule(state));
    }

    // Full is the default mode for every pass these tests run.
    PassReport Pass(PassMode mode = PassMode::Full) { return RunCalendarPass(state, mode); }

    // The folder's files, each as the entry its event gives, sorted.
    std::vector<std::string> FolderLines() const
    {
        std::vector<std::string> out;
        for (const FolderFile& f : ListCalendarFolder(dir.Path("cal")).files) {
            const auto items = EntriesOfCalendar(dir.Read("cal/" + f.name), kToday);
            out.push_back(items.size() == 1 && items[0].line ? ToUtf8(*items[0].line) : "?" + items[0].summary);
        }
        std::sort(out.begin(), out.end());
        return out;
    }

    // Sorted like FolderLines, so the two can be compared directly when the schedule should mirror
    // the folder.
    std::vector<std::string> ScheduleUtf8() const
    {
        std::vector<std::string> out;
        for (const auto& l : state.schedule) out.push_back(ToUtf8(l));
        std::sort(out.begin(), out.end());
        return out;
    }

    // Gives the name of the file whose only entry is this line, or an empty string when no file
    // holds it.
    std::string FileOf(const char* utf8Line) const
    {
        for (const FolderFile& f : ListCalendarFolder(dir.Path("cal")).files) {
            const auto items = EntriesOfCalendar(dir.Read("cal/" + f.name), kToday);
            if (items.size() == 1 && items[0].line && ToUtf8(*items[0].line) == utf8Line) return f.name;
        }
        return {};
    }

    // Another program writes a file into the folder, as khal does; a file
    // that is there keeps its UID.
    void Outside(const std::string& name, const std::string& props)
    {
        std::string uid = name;
        const std::string old = dir.Read("cal/" + name);
        if (const size_t at = old.find("UID:"); at != std::string::npos) uid = old.substr(at + 4, old.find("\r\n", at) - at - 4);
        dir.Write("cal/" + name, "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//other//EN\r\nBEGIN:VEVENT\r\nUID:" + uid +
                                     "\r\nDTSTAMP:20240501T000000Z\r\n" + props + "END:VEVENT\r\nEND:VCALENDAR\r\n");
    }

    // dialogs records every error and warning raised through it, so tests can require that none
    // appeared.
    TestFolder dir;
    AppState state;
    RecordingDialogs dialogs;
};

}  // namespace

// The last line begins its text with a blank and is the one left out. Only three lines reach the
// folder.
TEST_F(CalendarFolderTest, FirstPassWritesEveryEntryAndTheNextChangesNothing)
{
    Schedule({"24/05/08 03 1 歯医者", "@@/12/25*00 2 ケーキ", "@@/@@/W2 00 4 ゴミ出し", "24/05/08 00 1  空白で始まる"});
    const PassReport first = Pass();
    EXPECT_FALSE(first.error);
    EXPECT_EQ(FolderLines(), (std::vector<std::string>{"24/05/08 03 1 歯医者", "@@/12/25*00 2 ケーキ", "@@/@@/W2 00 4 ゴミ出し"}));
    // The line the folder cannot hold is named, and stays.
    EXPECT_EQ(first.skipped, 1u);
    EXPECT_EQ(ScheduleUtf8().size(), 4u);
    for (const FolderFile& f : ListCalendarFolder(dir.Path("cal")).files) {
        // File names use only letters, digits and "_.+-". Each file's UID is its name without the
        // four-character ".ics".
        EXPECT_EQ(f.name.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_.+-"), std::string::npos);
        EXPECT_NE(dir.Read("cal/" + f.name).find("UID:" + f.name.substr(0, f.name.size() - 4) + "\r\n"), std::string::npos);
    }

    // Etags and the state file's bytes from the first pass; a second pass over unchanged sides
    // must leave both as they are.
    const auto before = ListCalendarFolder(dir.Path("cal")).files;
    const std::string stateBytes = dir.Read("Quendari.sync");
    const PassReport second = Pass();
    EXPECT_FALSE(second.scheduleChanged);
    // The left-out line is reported on every pass, so one entry remains even when nothing else
    // happens.
    EXPECT_EQ(second.entries.size(), 1u);  // only the line left out, named again
    const auto after = ListCalendarFolder(dir.Path("cal")).files;
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i) EXPECT_EQ(after[i].etag, before[i].etag) << after[i].name;
    EXPECT_EQ(dir.Read("Quendari.sync"), stateBytes);
}

TEST_F(CalendarFolderTest, EverySavedChangeReachesTheFolderKeepingItsFile)
{
    Schedule({"@@/12/25 00 2 ケーキ"});
    Pass();
    const std::string file = FileOf("@@/12/25 00 2 ケーキ");
    ASSERT_FALSE(file.empty());

    // LoadEntry's saveFailed is checked so a failed load stops the test before the hide.
    EntryEditor editor(state.today.text);
    ASSERT_EQ(LoadEntry(editor, state, dialogs, 0).saveFailed, false);
    HideEntry(editor, state, dialogs);
    EXPECT_EQ(FileOf("@@/12/25*00 2 ケーキ"), file);  // same UID, same file

    // Builds a new standard entry for 24/05/20 field by field, then adds it. Each saved change is
    // pushed to the folder without an explicit pass.
    editor.PressKind(KindButton::Standard);
    editor.BoxChanged(NumberBox::Year, "24");
    editor.BoxChanged(NumberBox::Month, "05");
    editor.BoxChanged(NumberBox::Day, "20");
    editor.BoxChanged(NumberBox::Lead, "00");
    editor.InputChanged("歯医者");
    AddEntry(editor, state, dialogs);
    EXPECT_EQ(FolderLines(), (std::vector<std::string>{"24/05/20 00 1 歯医者", "@@/12/25*00 2 ケーキ"}));

    ASSERT_EQ(LoadEntry(editor, state, dialogs, state.schedule.IndexOfFirst(Sj("24/05/20 00 1 歯医者"))).saveFailed, false);
    DeleteEntry(editor, state, dialogs);
    EXPECT_EQ(FolderLines(), (std::vector<std::string>{"@@/12/25*00 2 ケーキ"}));

    // Taken back and made again, step by step; the hide taken back keeps its file too.
    UndoLastChange(state, dialogs);
    EXPECT_EQ(FolderLines(), (std::vector<std::string>{"24/05/20 00 1 歯医者", "@@/12/25*00 2 ケーキ"}));
    RedoLastChange(state, dialogs);
    EXPECT_EQ(FolderLines(), (std::vector<std::string>{"@@/12/25*00 2 ケーキ"}));
    UndoLastChange(state, dialogs);
    UndoLastChange(state, dialogs);
    UndoLastChange(state, dialogs);
    EXPECT_EQ(FolderLines(), (std::vector<std::string>{"@@/12/25 00 2 ケーキ"}));
    EXPECT_EQ(FileOf("@@/12/25 00 2 ケーキ"), file);
    EXPECT_TRUE(dialogs.errors.empty());
    EXPECT_TRUE(dialogs.warnings.empty());
}

// Initial sync; the phone's edits follow.
TEST_F(CalendarFolderTest, OutsideChangesComeInAndDeletesGoToTheHistory)
{
    Schedule({"24/05/08 00 1 歯医者", "@@/@@/W2 00 4 ゴミ出し"});
    Pass();
    // A phone changes one, deletes the other, and adds two: one the kinds hold, one with a time.
    const std::string dentist = FileOf("24/05/08 00 1 歯医者");
    // The dentist file keeps its UID through Outside, so the pass sees it as changed in the
    // folder. The weekly entry's file is removed, which counts as deleted in the folder.
    Outside(dentist, "DTSTART;VALUE=DATE:20240509\r\nSUMMARY:歯医者（変更）\r\n");
    std::filesystem::remove(dir.Path("cal/" + FileOf("@@/@@/W2 00 4 ゴミ出し")));
    Outside("phone-1.ics", "DTSTART;VALUE=DATE:20240520\r\nRRULE:FREQ=YEARLY\r\nSUMMARY:記念日\r\n");
    Outside("phone-2.ics", "DTSTART;TZID=Asia/Tokyo:20240508T103000\r\nSUMMARY:会議\r\n");

    // The timed event cannot become an entry and is counted as skipped. The deleted weekly line
    // goes to Quendari.his because SAVEHIS is on.
    const PassReport report = Pass();
    EXPECT_TRUE(report.scheduleChanged);
    EXPECT_EQ(ScheduleUtf8(), (std::vector<std::string>{"24/05/09 00 1 歯医者（変更）", "@@/05/20 00 2 記念日"}));
    EXPECT_EQ(ToUtf8(dir.Read("Quendari.his")), "@@/@@/W2 00 4 ゴミ出し\r\n");
    EXPECT_EQ(report.skipped, 1u);  // the timed one, shown read-only
    // The file of the changed entry is not written back.
    EXPECT_NE(dir.Read("cal/" + dentist).find("PRODID:-//other//EN"), std::string::npos);

    // Each outside change can be taken back like any other, and the deleted
    // entry restored from the history; both reach the folder.
    ASSERT_TRUE(state.undo.CanUndo());
    // The outside changes are recorded as undoable changes of their own. The first undo removes
    // the added anniversary entry and deletes its folder file.
    EXPECT_EQ(ToUtf8(ChangeKindName(state.undo.NextUndo()->kind)), "予定表から");
    UndoLastChange(state, dialogs);
    EXPECT_EQ(ScheduleUtf8(), (std::vector<std::string>{"24/05/09 00 1 歯医者（変更）"}));
    EXPECT_FALSE(std::filesystem::exists(dir.Path("cal/phone-1.ics")));
    // Restoring from the history puts the weekly line back, and that too reaches the folder.
    RestoreEntry(state, dialogs, Sj("@@/@@/W2 00 4 ゴミ出し"));
    EXPECT_EQ(FolderLines(), (std::vector<std::string>{"24/05/09 00 1 歯医者（変更）", "?会議", "@@/@@/W2 00 4 ゴミ出し"}));
    EXPECT_TRUE(dialogs.errors.empty());
    EXPECT_TRUE(dialogs.warnings.empty());
}

// The edit is loaded before the phone rewrites the file and saved after it. So both sides differ
// from the last pass when the next pass runs.
TEST_F(CalendarFolderTest, ConflictsKeepBothAndTheGuardDeletesNothing)
{
    Schedule({"24/05/08 00 1 会議", "24/05/09 00 1 打合せ"});
    Pass();
    const std::string file = FileOf("24/05/08 00 1 会議");
    // Changed on both sides since the last pass.
    EntryEditor editor(state.today.text);
    LoadEntry(editor, state, dialogs, state.schedule.IndexOfFirst(Sj("24/05/08 00 1 会議")));
    editor.InputChanged("会議（こちら）");
    Outside(file, "DTSTART;VALUE=DATE:20240508\r\nSUMMARY:会議（電話）\r\n");
    // The save's push finds the file changed outside and leaves it, so the pass still sees a
    // change on both sides.
    ChangeEntry(editor, state, dialogs);  // its push leaves the changed file alone
    const PassReport report = Pass();
    // Both versions are kept as separate entries, and the folder ends up holding the same three
    // lines.
    EXPECT_EQ(report.conflicts, 1u);
    EXPECT_FALSE(report.tell.empty());
    EXPECT_EQ(ScheduleUtf8(), (std::vector<std::string>{"24/05/08 00 1 会議（こちら）", "24/05/08 00 1 会議（電話）", "24/05/09 00 1 打合せ"}));
    EXPECT_EQ(FolderLines(), ScheduleUtf8());

    // The folder emptied at once (an unmounted disk): nothing is deleted here, and the user is told.
    for (const FolderFile& f : ListCalendarFolder(dir.Path("cal")).files) std::filesystem::remove(dir.Path("cal/" + f.name));
    const PassReport guarded = Pass();
    EXPECT_TRUE(guarded.guard);
    EXPECT_FALSE(guarded.tell.empty());
    EXPECT_EQ(ScheduleUtf8().size(), 3u);
    // With the folder gone the pass reports an error, changes nothing here, and does not create
    // the folder again.
    std::filesystem::remove_all(dir.Path("cal"));
    const PassReport missing = Pass();
    EXPECT_TRUE(missing.error);
    EXPECT_EQ(ScheduleUtf8().size(), 3u);
    EXPECT_FALSE(std::filesystem::exists(dir.Path("cal")));
}

TEST_F(CalendarFolderTest, LostStateMakesNoDuplicatesAndUnknownPropertiesStay)
{
    Schedule({"24/05/08 00 1 歯医者", "@@/@@/W2 00 4 ゴミ出し"});
    Pass();
    const std::string file = FileOf("@@/@@/W2 00 4 ゴミ出し");
    std::string text = dir.Read("cal/" + file);
    // Properties the program does not know are added by hand, to be checked after a change made
    // here rewrites the file.
    text.insert(text.find("END:VEVENT"), "DESCRIPTION:燃えるゴミ\r\nX-OTHER:1\r\n");
    dir.Write("cal/" + file, text);
    // The state file is replaced with text that is no state. The pass then runs with no records
    // and must pair by content instead of copying both entries across again.
    std::filesystem::remove(dir.Path("Quendari.sync"));
    dir.Write("Quendari.sync", "damaged");

    Pass();
    EXPECT_EQ(FolderLines(), ScheduleUtf8());
    EXPECT_EQ(ScheduleUtf8().size(), 2u);
    // A change made here now rewrites that file, keeping what the other program added.
    EntryEditor editor(state.today.text);
    LoadEntry(editor, state, dialogs, state.schedule.IndexOfFirst(Sj("@@/@@/W2 00 4 ゴミ出し")));
    editor.InputChanged("資源ゴミ");
    ChangeEntry(editor, state, dialogs);
    const std::string after = dir.Read("cal/" + file);
    EXPECT_NE(after.find("DESCRIPTION:燃えるゴミ"), std::string::npos);
    EXPECT_NE(after.find("X-OTHER:1"), std::string::npos);
    EXPECT_NE(after.find("資源ゴミ"), std::string::npos);
}

TEST_F(CalendarFolderTest, ReadOnlyEventsAreShownNeverWritten)
{
    Schedule({"24/05/08 00 1 歯医者"});
    Pass();
    // A timed event and a two-weekly rule are both held read-only. Ten passes must leave their
    // bytes untouched and the schedule unchanged.
    Outside("timed.ics", "DTSTART;VALUE=DATE-TIME:20240508T103000\r\nSUMMARY:打合せ🎉\r\n");
    Outside("biweekly.ics", "DTSTART;VALUE=DATE:20240506\r\nRRULE:FREQ=WEEKLY;INTERVAL=2\r\nSUMMARY:隔週\r\n");
    const std::string timed = dir.Read("cal/timed.ics"), biweekly = dir.Read("cal/biweekly.ics");
    for (int i = 0; i < 10; ++i) Pass();
    EXPECT_EQ(dir.Read("cal/timed.ics"), timed);
    EXPECT_EQ(dir.Read("cal/biweekly.ics"), biweekly);
    EXPECT_EQ(ScheduleUtf8(), (std::vector<std::string>{"24/05/08 00 1 歯医者"}));

    RefreshCalendarRows(state);
    std::vector<std::string> rows;
    // Read-only events appear only as calendar rows. A character the schedule's encoding cannot
    // hold, such as the emoji, shows as 〓, as the expectation below gives.
    for (const CalendarRow& r : state.calendarRows) rows.push_back(DateText(r.day) + " " + ToUtf8(CalendarRowText(r)));
    EXPECT_EQ(rows, (std::vector<std::string>{"2024/05/08 10:30 打合せ〓"}));
    // On 13 May the timed event of 8 May no longer shows. The two-weekly event from 6 May shows as
    // its next day, 6 + 14 = 20 May.
    state.today = MakeToday(2024y / 5 / 13);
    RefreshCalendarRows(state);
    rows.clear();
    for (const CalendarRow& r : state.calendarRows) rows.push_back(DateText(r.day) + " " + ToUtf8(CalendarRowText(r)));
    EXPECT_EQ(rows, (std::vector<std::string>{"2024/05/20 隔週"}));
}

TEST_F(CalendarFolderTest, TextFromOtherDevicesMakesNoPhantomChange)
{
    Schedule({"24/05/08 00 1 歯医者"});
    Pass();
    // A phone writes a decomposed "が" and the wave dash Shift-JIS has no room for.
    const std::string summary = "SUMMARY:か\u3099いき 10時〜12時\r\n";
    // The decomposed か plus U+3099 arrives as one が, and the wave dash arrives as ～, which the
    // expected line shows.
    Outside("phone.ics", "DTSTART;VALUE=DATE:20240520\r\n" + summary);
    EXPECT_TRUE(Pass().scheduleChanged);
    EXPECT_EQ(ScheduleUtf8(), (std::vector<std::string>{"24/05/08 00 1 歯医者", "24/05/20 00 1 がいき 10時～12時"}));

    // Its sync program writes it again as it was, with a stamp of its own:
    // nothing changes here, and the file is not written back.
    Outside("phone.ics", "DTSTART;VALUE=DATE:20240520\r\nLAST-MODIFIED:20240509T000000Z\r\n" + summary);
    const std::string bytes = dir.Read("cal/phone.ics");
    for (int i = 0; i < 3; ++i) {
        const PassReport again = Pass();
        EXPECT_FALSE(again.scheduleChanged);
        EXPECT_TRUE(again.entries.empty());
        EXPECT_EQ(again.conflicts, 0u);
    }
    EXPECT_EQ(dir.Read("cal/phone.ics"), bytes);
    EXPECT_EQ(ScheduleUtf8().size(), 2u);
}
