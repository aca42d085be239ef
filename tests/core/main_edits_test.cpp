/*
 * Tests the main window's edits. TraceStoredLine maps a row of the today or week view back to the
 * stored line it came from, or to nothing. CanComplete and CompleteEntry then delete a one-off
 * entry or hide any other kind by writing '*' in column 9, saving the data file and, with SAVEHIS,
 * appending deleted lines to the history. MoveDate and PostponeEntry shift a Standard entry's date
 * by a number of days. The StoreTest fixtures fill a fresh folder's store without saving, so the
 * data file exists only once an edit has saved. The checks compare the store, both files and the
 * undo and blink state, including when writes fail.
 */
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "TestFolder.h"
#include "ViewFixture.h"
#include "core/mainwin/Completing.h"
#include "core/mainwin/Postponing.h"
#include "core/store/DataFile.h"

using namespace quendaris;
using namespace quendaris::testing;
using namespace std::chrono;

namespace {

// Each row of a view, traced back: "displayed text => traced text".
std::vector<std::string> Traces(const ViewResult& r, ViewMode view)
{
    std::vector<std::string> out;
    // An empty trace after " => " means the row leads back to no stored line.
    for (size_t i = 0; i < r.rows.size(); ++i) out.push_back(ToUtf8(r.rows[i].text) + " => " + ToUtf8(TraceStoredLine(r.rows, i, view)));
    return out;
}

}  // namespace

TEST(TraceStoredLine, EveryTodayLineOfAStoredEntryLeadsBackToIt)
{
    ViewFixture fx;
    fx.today = 2024y / 1 / 1;  // New Year's Day: a built-in event and the greeting
    fx.builtIns = true;
    fx.lines = {
        "24/01/01 00 1 歯医者",
        "24/01/04 03 1 会議",
        "@@/01/12 15 2 記念日",
        "@@/@@/W2 00 4 ゴミ出し",
        "24/01/03 00 6 旅行 ▼FROM▼23/12/30",
        "24/01/01 00 1 [後 1日] 自分で書いた",
    };
    // Lead-notice rows lose their "[後 n日] " prefix in the trace. The built-in event and the
    // greeting trace to yearly lines built from their text, which are not in fx.lines, so
    // completing them finds nothing in the store.
    EXPECT_EQ(Traces(fx.TodayList(), ViewMode::Today), (std::vector<std::string>{
        "★★今日は元日です => @@/01/01 00 2 ★★今日は元日です",
        "[後 1日] 自分で書いた => 24/01/01 00 1 自分で書いた",  // leads nowhere: such a body cannot be completed
        "歯医者 => 24/01/01 00 1 歯医者",
        "ゴミ出し => @@/@@/W2 00 4 ゴミ出し",
        "旅行 ▼FROM▼23/12/30 => 24/01/01 00 6 旅行 ▼FROM▼23/12/30",  // today's date in place of the end
        "[後 3日] 会議 => 24/01/04 03 1 会議",
        "[後11日] 記念日 => @@/01/12 15 2 記念日",
        "☆新年あけましておめでとうございます☆ => @@/01/01 00 2 ☆新年あけましておめでとうございます☆",
    }));
}

TEST(TraceStoredLine, WeekLinesTraceByTheirMarkAndBuiltInsToNothing)
{
    ViewFixture fx;
    fx.today = 2024y / 5 / 1;  // the week runs 2 to 8 May
    fx.builtIns = true;
    fx.lines = {"24/05/02 00 1 会議", "@@/05/03 00 2 記念日の花", "@@/@@/04 00 3 月例"};
    const ViewResult week = fx.WeekList();
    // Rows marked ◇ or ◎ trace to their stored lines, while ★ rows for holidays and seasonal days
    // trace to an empty string.
    EXPECT_EQ(Traces(week, ViewMode::Week), (std::vector<std::string>{
        "[2024/05/02木曜]◇ 会議 => 24/05/02 00 1 会議",
        "[2024/05/03金曜]★ 憲法記念日です => ",
        "[2024/05/03金曜]◎ 記念日の花 => @@/05/03 00 2 記念日の花",
        "[2024/05/04土曜]★ 国民の休日です => ",
        "[2024/05/04土曜]◎ 月例 => @@/@@/04 00 3 月例",
        "[2024/05/05日曜]★ こどもの日です => ",
        "[2024/05/05日曜]★ 立夏です => ",
    }));
    // An index past the last row, or an empty row list, also gives an empty trace rather than an
    // error.
    EXPECT_EQ(TraceStoredLine(week.rows, week.rows.size(), ViewMode::Week), "");
    EXPECT_EQ(TraceStoredLine({}, 0, ViewMode::Today), "");
}

TEST(Completing, TheButtonRefusesBuiltInEventsOfTheDayAndPeriods)
{
    const struct {
        const char* displayed;
        bool can;
    } cases[] = {
        {"歯医者", true},
        {"[後 3日] 会議", true},
        {"☆新年あけましておめでとうございます☆", true},
        {"[2024/05/12日曜]★ 母の日", true},  // enabled, but it traces to nothing
        {"★★今日は元日です", false},
        {"★ひとつ", true},
        {"旅行 ▼FROM▼23/12/30", false},
        {"途中に▼FROM▼がある", false},
        {"", true},
    };
    // Refused are a text beginning with ★★ and any text containing ▼FROM▼, wherever it stands; a
    // single ★ and an empty text are allowed.
    for (const auto& c : cases) EXPECT_EQ(CanComplete(Sj(c.displayed)), c.can) << c.displayed;
}

TEST(Completing, MarkLineHiddenWritesColumnNineOnly)
{
    // Column 9 is the blank after the eight-character date, so only that byte changes; a line
    // already marked stays as it is.
    EXPECT_EQ(ToUtf8(MarkLineHidden(Sj("@@/12/25 00 2 ケーキ"))), "@@/12/25*00 2 ケーキ");
    EXPECT_EQ(MarkLineHidden("@@/@@/W4*00 4 x"), "@@/@@/W4*00 4 x");
    ViewFixture fx;
    fx.lines = {"@@/@@/W4*00 4 b", "24/05/08 00 1 a", "@@/@@/W1*00 4 c"};
    const ScheduleList list = fx.Schedule();
    // HiddenLines gives the W1 line before the W4 line, not in the order the lines were given to
    // the fixture.
    EXPECT_EQ(HiddenLines(list), (std::vector<std::string>{"@@/@@/W1*00 4 c", "@@/@@/W4*00 4 b"}));
}

// A store in a fresh program folder, not yet saved.
class StoreTest : public FolderTest {
protected:
    // Resets the in-memory state only: files left by an earlier case stay on disk, so tests that
    // loop remove them themselves.
    void Fill(const std::vector<std::string>& lines)
    {
        state = AppState{};
        PrepareStartup(state, 2024y / 5 / 8, dir_.Path());
        for (const auto& l : lines) state.schedule.Add(Sj(l));
    }
    // Converts to UTF-8 so the expected lines can be written as plain literals.
    std::vector<std::string> Stored() const { return Utf8(state.schedule.Lines()); }
    std::string Data() const { return ToUtf8(ReadFile(state.paths.data)); }
    std::string History() const { return ToUtf8(ReadFile(state.paths.history)); }

    AppState state;
};

class CompleteEntryTest : public StoreTest {};
class PostponeEntryTest : public StoreTest {
protected:
    // Builds the pair a selection records: the line's text and the index where it stood.
    PostponeTarget Target(const char* line, size_t index) const { return {Sj(line), index}; }
};

TEST_F(CompleteEntryTest, AOneOffEntryIsDeletedEveryOtherKindHidden)
{
    // The case indices show the store's order after Add: the B4 line stands before the W4 line,
    // although it was given after it.
    const std::vector<std::string> lines = {
        "24/05/08 00 1 歯医者", "@@/05/08 00 2 記念日", "@@/@@/08 00 3 月例", "@@/@@/W4 00 4 ゴミ", "@@/@@/B4 00 5 第二水曜",
    };
    const struct {
        const char* traced;
        Completion done;
        size_t index;
        const char* after;  // the line at that index afterwards
    } cases[] = {
        {"24/05/08 00 1 歯医者", Completion::Deleted, 0, "@@/05/08 00 2 記念日"},
        {"@@/05/08 00 2 記念日", Completion::Hidden, 1, "@@/05/08*00 2 記念日"},
        {"@@/@@/08 00 3 月例", Completion::Hidden, 2, "@@/@@/08*00 3 月例"},
        {"@@/@@/B4 00 5 第二水曜", Completion::Hidden, 3, "@@/@@/B4*00 5 第二水曜"},
        {"@@/@@/W4 00 4 ゴミ", Completion::Hidden, 4, "@@/@@/W4*00 4 ゴミ"},
    };
    for (const auto& c : cases) {
        Fill(lines);
        state.settings.SAVEHIS = true;
        const CompleteResult r = CompleteEntry(state, Sj(c.traced));
        EXPECT_EQ(r.done, c.done) << c.traced;
        EXPECT_EQ(r.index, c.index) << c.traced;
        EXPECT_FALSE(r.error) << c.traced;
        // A deletion shortens the store by one and moves the next line into the freed index, as
        // the first case shows with 記念日 at index 0.
        EXPECT_EQ(Stored().size(), lines.size() - (c.done == Completion::Deleted)) << c.traced;
        EXPECT_EQ(Stored()[c.index], c.after) << c.traced;
        EXPECT_EQ(Data(), ToUtf8(JoinLines(state.schedule.Lines()))) << c.traced;
        // Only a deleted line goes to the history; only a hidden one starts the blinking.
        EXPECT_EQ(History(), c.done == Completion::Deleted ? std::string(c.traced) + "\r\n" : "") << c.traced;
        EXPECT_EQ(state.hiddenBlinkOn, c.done == Completion::Hidden) << c.traced;
        // Fill clears only memory, so an earlier case's deleted line would otherwise still be in
        // the history file.
        std::remove(state.paths.history.c_str());
    }
}

TEST_F(CompleteEntryTest, TheFirstOfTwoEqualLinesGoesAndNothingElseIsTouched)
{
    Fill({"@@/@@/W4 00 4 ゴミ", "@@/@@/W4 00 4 ゴミ", "24/05/08 00 1 会議", "24/05/08 00 1 会議"});
    state.settings.SAVEHIS = false;
    // The two 会議 lines stand first, at 0 and 1, so the first goes. The first W4 line is then at 1
    // and is hidden; once marked it no longer equals the trace, so the second call reaches index
    // 2.
    EXPECT_EQ(CompleteEntry(state, Sj("24/05/08 00 1 会議")).index, 0u);
    EXPECT_EQ(CompleteEntry(state, Sj("@@/@@/W4 00 4 ゴミ")).index, 1u);
    EXPECT_EQ(CompleteEntry(state, Sj("@@/@@/W4 00 4 ゴミ")).index, 2u);
    EXPECT_EQ(Stored(), (std::vector<std::string>{"24/05/08 00 1 会議", "@@/@@/W4*00 4 ゴミ", "@@/@@/W4*00 4 ゴミ"}));
    // SAVEHIS off: nothing was written to the history.
    EXPECT_FALSE(std::filesystem::exists(state.paths.history));
}

TEST_F(CompleteEntryTest, ATraceThatLeadsNowhereChangesNothing)
{
    // An empty line a hand edit left in the file must not meet an empty trace.
    Fill({"", "24/05/08 00 1 会議"});
    // The trace must equal a whole line: a trailing blank, a shorter text or an extra character
    // all miss, and the empty trace does not match the empty line.
    for (const char* traced : {"", "24/05/08 00 1 会議 ", "24/05/08 00 1 会", "24/05/08 00 1 会議X"}) {
        const CompleteResult r = CompleteEntry(state, Sj(traced));
        EXPECT_EQ(r.done, Completion::None) << traced;
        EXPECT_FALSE(r.error) << traced;
    }
    EXPECT_EQ(state.schedule.size(), 2u);
    // No data file means no save was attempted.
    EXPECT_FALSE(std::filesystem::exists(state.paths.data));
}

TEST_F(CompleteEntryTest, AFailedHistoryAppendStopsBeforeTheDeletion)
{
    Fill({"24/05/08 00 1 会議", "@@/@@/W4 00 4 ゴミ"});
    state.settings.SAVEHIS = true;
    // With a folder in its place the history cannot be appended, so the deletion stops before the
    // store or the data file change.
    mkdir(state.paths.history.c_str(), 0755);  // a folder where the history file should be
    const CompleteResult r = CompleteEntry(state, Sj("24/05/08 00 1 会議"));
    EXPECT_EQ(r.done, Completion::None);
    ASSERT_TRUE(r.error);
    EXPECT_NE(r.error->find("Quendari.his"), std::string::npos);
    EXPECT_EQ(state.schedule.size(), 2u);
    EXPECT_FALSE(std::filesystem::exists(state.paths.data));
    // Hiding never touches the history, so it still works.
    EXPECT_EQ(CompleteEntry(state, Sj("@@/@@/W4 00 4 ゴミ")).done, Completion::Hidden);
}

TEST_F(CompleteEntryTest, AFailedSaveChangesNothingInEitherFileOrTheStore)
{
    // Deleting with the history on, and hiding: the store stays what the file holds.
    for (const char* line : {"24/05/08 00 1 会議", "@@/@@/W4 00 4 ゴミ"}) {
        SCOPED_TRACE(line);
        Fill({"24/05/08 00 1 会議", "@@/@@/W4 00 4 ゴミ"});
        // The first save creates the data file, so that the chmod below has a file to act on; a
        // false result means no error.
        ASSERT_FALSE(SaveSchedule(state));
        state.settings.SAVEHIS = true;
        state.hiddenBlinkOn = false;
        chmod(state.paths.data.c_str(), 0444);  // the data file cannot be replaced
        const CompleteResult r = CompleteEntry(state, Sj(line));
        EXPECT_EQ(r.done, Completion::None);
        ASSERT_TRUE(r.error);
        EXPECT_NE(r.error->find("Quendari.dat"), std::string::npos);
        EXPECT_EQ(Stored(), (std::vector<std::string>{"24/05/08 00 1 会議", "@@/@@/W4 00 4 ゴミ"}));
        EXPECT_FALSE(state.hiddenBlinkOn);
        // Checked before the history is written, so a retry never adds the line twice.
        EXPECT_FALSE(std::filesystem::exists(state.paths.history));
        EXPECT_FALSE(state.undo.CanUndo());
        // Restored so that the next case's first save can write the file again.
        chmod(state.paths.data.c_str(), 0644);
    }
}

TEST_F(CompleteEntryTest, NothingIsDeletedWhileTheHistorySettingCannotBeKnown)
{
    Fill({"24/05/08 00 1 会議", "@@/@@/W4 00 4 ゴミ"});
    // With the settings unreadable SAVEHIS is unknown, so a deletion is refused with an error
    // naming the ini file.
    state.settingsReadError = state.paths.ini + ": Input/output error";
    const CompleteResult r = CompleteEntry(state, Sj("24/05/08 00 1 会議"));
    EXPECT_EQ(r.done, Completion::None);
    ASSERT_TRUE(r.error);
    EXPECT_NE(r.error->find("Quendari.ini"), std::string::npos);
    EXPECT_EQ(state.schedule.size(), 2u);
    EXPECT_FALSE(std::filesystem::exists(state.paths.data));
    // Hiding keeps the entry, so the history does not matter.
    EXPECT_EQ(CompleteEntry(state, Sj("@@/@@/W4 00 4 ゴミ")).done, Completion::Hidden);
}

TEST(Postponing, MoveDateReadsTheYearWindowAndKeepsTheRest)
{
    const struct {
        const char* line;
        int days;
        const char* moved;  // nullptr: the date cannot be read
    } cases[] = {
        {"24/05/08 00 1 会議", 1, "24/05/09 00 1 会議"},
        {"99/12/31 00 1 世紀末", 1, "00/01/01 00 1 世紀末"},
        {"00/02/25 00 1 閏年", 7, "00/03/03 00 1 閏年"},
        {"01/02/25 00 1 平年", 7, "01/03/04 00 1 平年"},
        {"89/12/31 00 1 窓の端", 1, "90/01/01 00 1 窓の端"},  // which the window reads as 1990
        {"24/12/28*03 1 隠し", 5, "25/01/02*03 1 隠し"},
        {"24/05/08 00 1 ", 2, "24/05/10 00 1 "},
        {"24/02/30 00 1 無い日", 1, nullptr},
        {"@@/05/08 00 2 年", 1, nullptr},
        {"", 1, nullptr},
    };
    for (const auto& c : cases) {
        // An impossible date such as 24/02/30, a yearly @@ date and an empty line give no value.
        const auto moved = MoveDate(Sj(c.line), c.days);
        ASSERT_EQ(moved.has_value(), c.moved != nullptr) << c.line;
        if (moved) {
            EXPECT_EQ(ToUtf8(*moved), c.moved) << c.line;
        }
    }
}

TEST(Postponing, OnlyAStandardEntryIsATarget)
{
    ViewFixture fx;
    fx.lines = {"24/05/08 00 1 会議", "@@/05/08 00 2 記念日", "24/05/08 00 1 会議", "24/05/10 00 6 旅行 ▼FROM▼24/05/01"};
    const ScheduleList list = fx.Schedule();
    // Of the two equal Standard lines, the one at index 0 is found first; yearly lines, periods
    // and partial texts are never targets.
    const auto t = FindPostponeTarget(list, Sj("24/05/08 00 1 会議"));
    ASSERT_TRUE(t);
    EXPECT_EQ(t->index, 0u);
    EXPECT_EQ(ToUtf8(t->line), "24/05/08 00 1 会議");
    for (const char* none : {"@@/05/08 00 2 記念日", "24/05/10 00 6 旅行 ▼FROM▼24/05/01", "24/05/08 00 1 会", ""})
        EXPECT_FALSE(FindPostponeTarget(list, Sj(none))) << none;
}

TEST(Postponing, WhatTheViewsOfferForPostponing)
{
    // Today: an entry due today and a notice of a Standard entry; week: the "◇" lines.
    ViewFixture fx;
    fx.builtIns = true;
    fx.lines = {"24/05/08 00 1 今日", "24/05/11 03 1 三日後", "@@/05/08 00 2 年", "@@/@@/W4 00 4 週",
                "24/05/10 02 6 期間 ▼FROM▼24/05/07", "@@/05/09 03 2 年の予告"};
    const ScheduleList list = fx.Schedule();
    // A row is offered when its trace leads to a Standard entry: the yearly, weekly and period
    // entries and the yearly notice are not offered.
    const auto offered = [&](const ViewResult& r, ViewMode view) {
        std::vector<std::string> out;
        for (size_t i = 0; i < r.rows.size(); ++i)
            if (FindPostponeTarget(list, TraceStoredLine(r.rows, i, view))) out.push_back(ToUtf8(r.rows[i].text));
        return out;
    };
    EXPECT_EQ(offered(fx.TodayList(), ViewMode::Today), (std::vector<std::string>{"今日", "[後 3日] 三日後"}));
    EXPECT_EQ(offered(fx.WeekList(), ViewMode::Week), (std::vector<std::string>{"[2024/05/11土曜]◇ 三日後"}));
}

TEST_F(PostponeEntryTest, ReplacesInPlaceWithoutSortingAndSaves)
{
    Fill({"24/05/08 00 1 会議", "24/05/09 00 1 歯医者", "24/05/20 00 1 旅行"});
    // The line is replaced where it stands, so 24/05/15 stays ahead of 24/05/09, and the data file
    // is written with CR LF after each line.
    const PostponeResult r = PostponeEntry(state, Target("24/05/08 00 1 会議", 0), 7);
    EXPECT_TRUE(r.changed);
    EXPECT_EQ(r.index, 0u);
    EXPECT_FALSE(r.error);
    EXPECT_EQ(Stored(), (std::vector<std::string>{"24/05/15 00 1 会議", "24/05/09 00 1 歯医者", "24/05/20 00 1 旅行"}));
    EXPECT_EQ(Data(), "24/05/15 00 1 会議\r\n24/05/09 00 1 歯医者\r\n24/05/20 00 1 旅行\r\n");
    // Postponing never writes the history file.
    EXPECT_FALSE(std::filesystem::exists(state.paths.history));
}

TEST_F(PostponeEntryTest, AStoreChangedSinceTheSelectionNeverLosesADifferentEntry)
{
    const struct {
        const char* name;
        std::vector<std::string> now;  // the store when "+1" is pressed; the target was "24/05/09 00 1 b" at index 1
        std::vector<std::string> after;
    } cases[] = {
        {"unchanged", {"24/05/08 00 1 a", "24/05/09 00 1 b"}, {"24/05/08 00 1 a", "24/05/10 00 1 b"}},
        {"a line above was removed", {"24/05/09 00 1 b", "24/05/10 00 1 c"}, {"24/05/10 00 1 b", "24/05/10 00 1 c"}},
        {"a line was added above", {"24/05/07 00 1 x", "24/05/08 00 1 a", "24/05/09 00 1 b"},
         {"24/05/07 00 1 x", "24/05/08 00 1 a", "24/05/10 00 1 b"}},
        {"the target was changed", {"24/05/08 00 1 a", "24/05/09 00 1 bb"}, {"24/05/08 00 1 a", "24/05/09 00 1 bb"}},
        {"the target was removed", {"24/05/08 00 1 a"}, {"24/05/08 00 1 a"}},
        {"only a hidden copy is left", {"24/05/09*00 1 b"}, {"24/05/09*00 1 b"}},
    };
    for (const auto& c : cases) {
        Fill({});
        // Assign replaces the whole store, standing in for edits made after the selection.
        state.schedule.Assign([&] {
            std::vector<std::string> v;
            for (const auto& l : c.now) v.push_back(Sj(l));
            return v;
        }());
        // The target is found by its text: when the index no longer holds it, an equal line
        // elsewhere is moved, while a changed text, a removal or a hidden copy leaves nothing to
        // move.
        const PostponeResult r = PostponeEntry(state, Target("24/05/09 00 1 b", 1), 1);
        EXPECT_EQ(Stored(), c.after) << c.name;
        EXPECT_EQ(r.changed, Stored() != c.now) << c.name;
        // The data file is written exactly when the store changed.
        EXPECT_EQ(std::filesystem::exists(state.paths.data), r.changed) << c.name;
        // Removed so that the next case's check of the file's existence starts from nothing.
        std::remove(state.paths.data.c_str());
    }
}

TEST_F(PostponeEntryTest, RefusesWhatTheButtonsCannotAsk)
{
    Fill({"24/05/08 00 1 会議", "@@/05/08 00 2 年", "24/02/30 00 1 無い日"});
    // Shifts of 0 and of 8 days are refused; the 1, 2 and 7 used elsewhere are accepted.
    EXPECT_FALSE(PostponeEntry(state, Target("24/05/08 00 1 会議", 0), 0).changed);
    EXPECT_FALSE(PostponeEntry(state, Target("24/05/08 00 1 会議", 0), 8).changed);
    EXPECT_FALSE(PostponeEntry(state, Target("@@/05/08 00 2 年", 2), 1).changed);
    EXPECT_FALSE(PostponeEntry(state, Target("24/02/30 00 1 無い日", 1), 1).changed);
    // The store keeps its sorted order, and nothing was saved.
    EXPECT_EQ(Stored(), (std::vector<std::string>{"24/02/30 00 1 無い日", "24/05/08 00 1 会議", "@@/05/08 00 2 年"}));
    EXPECT_FALSE(std::filesystem::exists(state.paths.data));
}

TEST_F(PostponeEntryTest, AFailedSaveLeavesTheLineWhereItWas)
{
    Fill({"24/05/08 00 1 会議"});
    // A folder where the data file should be makes the save fail, so the line keeps its date and
    // no undo step is recorded.
    mkdir(state.paths.data.c_str(), 0755);
    const PostponeResult r = PostponeEntry(state, Target("24/05/08 00 1 会議", 0), 2);
    EXPECT_FALSE(r.changed);
    ASSERT_TRUE(r.error);
    EXPECT_EQ(Stored(), std::vector<std::string>{"24/05/08 00 1 会議"});
    EXPECT_FALSE(state.undo.CanUndo());
}
