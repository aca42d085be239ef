// Adding, loading, changing, deleting and hiding entries, on real files.
#include <sys/stat.h>
#include <unistd.h>

#include <deque>
#include <functional>
#include <filesystem>

#include <gtest/gtest.h>

#include "TestFolder.h"
#include "core/common/Sjis.h"
#include "core/setup/Registration.h"
#include "core/store/DataFile.h"

using namespace quendaris;
using namespace std::chrono;
using quendaris::testing::FolderTest;

namespace {

// Expected inform and question texts, compared after Answering converts them to UTF-8. By the
// cases below: kUnfit answers a missing or unfit part, kBadDate an impossible date, kBadPeriod a
// start not before the end, and kBadFormat is the OK/Cancel question for a line that cannot be
// loaded.
const char* const kUnfit = "入力されてない項目があるか、または入力値が不適当です";
const char* const kBadDate = "入力された年月日は不正な日付です";
const char* const kBadPeriod = "予定期間の開始日が終了日を越えていますので登録できません";
const char* const kBadFormat = "指定されたデータは不正な形式です．リストから削除しますか？";

// Records every dialog instead of showing it. YesNoCancel always answers Cancel, and OkCancel
// answers from a queue the test fills.
class Answering : public Dialogs {
public:
    // Informs and questions are stored as UTF-8 so that they compare with the literals above.
    // Errors are kept as given, because the tests only search them for ASCII file names.
    void Inform(const std::string& text) override { informs.push_back(ToUtf8(text)); }
    void Error(const std::string& text) override { errors.push_back(text); }
    Answer YesNoCancel(const std::string& text) override
    {
        questions.push_back(ToUtf8(text));
        return Answer::Cancel;
    }
    bool OkCancel(const std::string& text) override
    {
        questions.push_back(ToUtf8(text));
        // An empty queue answers Cancel. Each call takes one answer off the front.
        const bool ok = !answers.empty() && answers.front();
        if (!answers.empty()) answers.pop_front();
        return ok;
    }
    std::vector<std::string> informs, errors, questions;
    std::deque<bool> answers;
};

// What a user does in the editor, step by step, before pressing a button.
class Entry {
public:
    // An empty kind means the period button, not a kind button.
    explicit Entry(std::optional<KindButton> kind) : kind_(kind) {}  // nothing: the period button
    // No kind button pressed at all: the text alone.
    Entry& Kind(std::nullopt_t)
    {
        // Fill then skips every button and box and only types the text.
        noKind_ = true;
        return *this;
    }
    Entry& Box(NumberBox box, std::string text)
    {
        boxes_.emplace_back(box, std::move(text));
        return *this;
    }
    Entry& Nth(int n)
    {
        nths_.push_back(n);
        return *this;
    }
    Entry& Weekday(int w)
    {
        weekdays_.push_back(w);
        return *this;
    }
    Entry& Text(std::string text)
    {
        text_ = std::move(text);
        return *this;
    }
    Entry& Start(std::string start)
    {
        start_ = std::move(start);
        return *this;
    }
    // Replays the steps in a fixed order: the kind or period button, the boxes, the n-th and
    // weekday buttons, the period start and finally the text. The text comes last, so it is what
    // the editor holds when a button is pressed.
    void Fill(EntryEditor& e) const
    {
        if (noKind_) {
            e.InputChanged(text_);
            return;
        }
        if (kind_) e.PressKind(*kind_);
        else e.PressPeriod();
        for (const auto& [box, t] : boxes_) e.BoxChanged(box, t);
        for (int n : nths_) e.PressNth(n);
        for (int w : weekdays_) e.PressWeekday(w);
        if (start_) e.PeriodTextChanged(*start_);
        e.InputChanged(text_);
    }

private:
    std::optional<KindButton> kind_;
    std::vector<std::pair<NumberBox, std::string>> boxes_;
    std::vector<int> nths_, weekdays_;
    // The default "x" gives every entry a text unless a case clears it on purpose.
    std::string text_ = "x";
    std::optional<std::string> start_;
    bool noKind_ = false;
};

// A standard entry with year, month and day boxes. Single-digit months and days are stored padded,
// as "5" becomes "05".
Entry Standard(const char* yy, const char* mm, const char* dd, const char* text = "x")
{
    return Entry(KindButton::Standard).Box(NumberBox::Year, yy).Box(NumberBox::Month, mm).Box(NumberBox::Day, dd).Text(text);
}

// The period button, the end date in the ordinary boxes and the start date in its own.
Entry Period(const std::string& end, const char* start, const char* text = "trip")
{
    // The end date is split at fixed offsets 0, 3 and 6, so it must be written exactly as
    // "yy/mm/dd". A null start leaves the period start box untouched.
    Entry e = Entry(std::nullopt).Box(NumberBox::Year, end.substr(0, 2)).Box(NumberBox::Month, end.substr(3, 2)).Box(NumberBox::Day, end.substr(6, 2)).Text(text);
    if (start) e.Start(start);
    return e;
}

class Registration : public FolderTest {
protected:
    // A program folder on 8 May 2024 whose data file holds these lines (UTF-8 here).
    void Start(const std::vector<std::string>& utf8Lines, bool writeFile = true)
    {
        // Each Start prepares a new program folder state dated 8 May 2024.
        PrepareStartup(state, 2024y / May / 8d, dir_.Path());
        if (writeFile) {
            std::vector<std::string> lines;
            for (const auto& l : utf8Lines) lines.push_back(Sj(l));
            // WriteTextLines and LoadSchedule give back no value on success, so ASSERT_FALSE
            // checks that they succeeded.
            ASSERT_FALSE(WriteTextLines(state.paths.data, lines));
        }
        ASSERT_FALSE(LoadSchedule(state));
        // A fresh editor for each Start, so nothing typed or loaded before carries over.
        editor = EntryEditor(state.today.text);
    }
    std::vector<std::string> Stored() const
    {
        std::vector<std::string> out;
        for (const auto& l : state.schedule) out.push_back(ToUtf8(l));
        return out;
    }
    std::string DataFile() const { return ReadFile(state.paths.data); }
    // With equal lines, the first one is found.
    size_t IndexOf(const std::string& utf8) const { return state.schedule.IndexOfFirst(Sj(utf8)); }
    // Loads the line through LoadEntry, the same path as picking it in the list.
    EditResult Load(const std::string& utf8) { return LoadEntry(editor, state, dialogs, IndexOf(utf8)); }

    AppState state;
    EntryEditor editor;
    Answering dialogs;
};

}  // namespace

TEST_F(Registration, AddChecksDatesAndStoresTheLine)
{
    struct Case {
        const char* name;
        Entry entry;
        const char* message;  // nullptr: stored
        const char* line;
        std::optional<Focus> mend;  // where a refused entry is to be mended
    };
    const Entry yearly = Entry(KindButton::EveryYear).Box(NumberBox::Month, "12").Box(NumberBox::Day, "24").Box(NumberBox::Lead, "7").Text("party");
    const Entry feb29 = Entry(KindButton::EveryYear).Box(NumberBox::Month, "2").Box(NumberBox::Day, "29");
    const Entry apr31 = Entry(KindButton::EveryYear).Box(NumberBox::Month, "4").Box(NumberBox::Day, "31");
    const Entry monthly = Entry(KindButton::EveryMonth).Box(NumberBox::Day, "31").Text("pay day");
    const Entry weekly = Entry(KindButton::EveryWeek).Weekday(3).Text("class");
    const Entry nth = Entry(KindButton::NthWeekday).Nth(2).Weekday(3).Text("meeting");
    const Entry nthNoWeekday = Entry(KindButton::NthWeekday).Nth(2).Text("meeting");
    const Entry noText = Standard("24", "5", "9", "");
    const Entry leadTooBig = Standard("24", "5", "9").Box(NumberBox::Lead, "21");
    const Entry noKind = Entry(KindButton::Standard).Kind(std::nullopt);
    const Entry nthNoNumber = Entry(KindButton::NthWeekday).Weekday(3).Text("meeting");
    // The stored form is date, a mark column, two lead digits, the kind digit and the text. In
    // these cases "98" is 1998, so 29 February is refused, and "00" is 2000, which is a leap year.
    // The years roll over between 89 and 90. A period is stored under its end date with its start
    // after the marker, and the start must come strictly before the end, so a one-day period is
    // refused.
    const Case cases[] = {
        {"not a leap year", Standard("98", "2", "29"), kBadDate, nullptr, Focus::Day},
        {"2000 is a leap year", Standard("00", "2", "29"), nullptr, "00/02/29 00 1 x", std::nullopt},
        {"89 is 2089", Standard("89", "12", "31"), nullptr, "89/12/31 00 1 x", std::nullopt},
        {"90 is 1990", Standard("90", "1", "1"), nullptr, "90/01/01 00 1 x", std::nullopt},
        {"yearly", yearly, nullptr, "@@/12/24 07 2 party", std::nullopt},
        {"yearly 29 February", feb29, kBadDate, nullptr, Focus::Day},
        {"yearly 31 April", apr31, kBadDate, nullptr, Focus::Day},
        {"monthly 31", monthly, nullptr, "@@/@@/31 00 3 pay day", std::nullopt},
        {"weekly Tuesday", weekly, nullptr, "@@/@@/W3 00 4 class", std::nullopt},
        {"second Tuesday", nth, nullptr, "@@/@@/B3 00 5 meeting", std::nullopt},
        {"n-th without weekday", nthNoWeekday, kUnfit, nullptr, Focus::Weekday},
        {"no text", noText, kUnfit, nullptr, Focus::Input},
        {"lead days over 20", leadTooBig, kUnfit, nullptr, Focus::Lead},
        {"no month", Standard("24", "", "9"), kUnfit, nullptr, Focus::Month},
        {"no kind", noKind, kUnfit, nullptr, Focus::Kind},
        {"n-th without its number", nthNoNumber, kUnfit, nullptr, Focus::Nth},
        {"period of one day", Period("98/02/09", "98/02/09"), kBadPeriod, nullptr, Focus::PeriodStart},
        {"period backwards", Period("98/02/09", "98/02/10"), kBadPeriod, nullptr, Focus::PeriodStart},
        {"period", Period("98/02/10", "98/02/09"), nullptr, "98/02/10 00 6 trip ▼FROM▼98/02/09", std::nullopt},
        {"period over the century", Period("00/01/02", "99/12/30"), nullptr, "00/01/02 00 6 trip ▼FROM▼99/12/30", std::nullopt},
        {"period, start empty", Period("98/02/10", "  /  /  "), kBadDate, nullptr, Focus::PeriodStart},
        {"period, no start", Period("98/02/10", nullptr), kBadDate, nullptr, Focus::PeriodStart},
        {"period, start not a date", Period("98/02/10", "98/13/01"), kBadDate, nullptr, Focus::PeriodStart},
        {"period, start full-width", Period("98/02/10", "９８/02/01"), kBadDate, nullptr, Focus::PeriodStart},
        {"period, end not a date", Period("98/02/30", "98/02/01"), kBadDate, nullptr, Focus::Day},
    };
    // Start({}) gives an empty list and file for every case, so earlier cases leave nothing
    // behind.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Start({});
        dialogs.informs.clear();
        c.entry.Fill(editor);
        // A copy taken before the press, to prove that a refusal changes nothing the user entered.
        const EntryEditor filled = editor;
        const EditResult r = AddEntry(editor, state, dialogs);
        if (c.message) {
            EXPECT_EQ(dialogs.informs, std::vector<std::string>{c.message});
            EXPECT_TRUE(state.schedule.empty());
            EXPECT_EQ(r.change, ListChange::None);
            EXPECT_FALSE(r.refresh);
            // A refused entry stays as it was entered, the focus on the part to mend.
            EXPECT_EQ(editor.focusRequest, c.mend);
            // EditorLine builds the line the editor would store, so this compares every part at
            // once.
            EXPECT_EQ(EditorLine(editor, ' '), EditorLine(filled, ' '));
            EXPECT_EQ(editor.inputText, filled.inputText);
            EXPECT_EQ(editor.boxText, filled.boxText);
            EXPECT_EQ(editor.kindDown, filled.kindDown);
            EXPECT_EQ(editor.periodPanelShown, filled.periodPanelShown);
        } else {
            EXPECT_TRUE(dialogs.informs.empty());
            EXPECT_EQ(Stored(), std::vector<std::string>{c.line});
            // The file holds only the new line, ended by CR LF.
            EXPECT_EQ(DataFile(), Sj(c.line) + "\r\n");
            EXPECT_EQ(r.change, ListChange::Inserted);
            EXPECT_TRUE(r.refresh);
            // A stored entry leaves the editor at rest.
            EXPECT_EQ(editor.KindPart, "");
            EXPECT_FALSE(editor.kindDown);
            EXPECT_FALSE(editor.periodPanelShown);
        }
    }
}

TEST_F(Registration, AddInsertsAtItsPlaceAndHighlightsTheFirstEqualLine)
{
    Start({"24/05/01 00 1 a", "24/05/20 00 1 c"});
    for (int i = 0; i < 2; ++i) {
        Standard("24", "5", "9", "b").Fill(editor);
        const EditResult r = AddEntry(editor, state, dialogs);
        // A second equal line goes after the first one, so the rows are 1 and then 2.
        EXPECT_EQ(r.row, size_t(1 + i));  // after the equal lines already there
    }
    EXPECT_EQ(Stored(), (std::vector<std::string>{"24/05/01 00 1 a", "24/05/09 00 1 b", "24/05/09 00 1 b", "24/05/20 00 1 c"}));
    // The highlight goes to the first of the equal lines, row 1, not to the row just inserted.
    EXPECT_EQ(editor.selection, 1u);
    EXPECT_FALSE(editor.loaded);
    // JoinLines of the list must equal the file, which shows that the save wrote the whole list.
    EXPECT_EQ(DataFile(), JoinLines(state.schedule.Lines()));

    // Enter in the text box adds even while a stored line is loaded; that line stays.
    Load("24/05/20 00 1 c");
    // Only the text changes, so the new line differs from the loaded "c" line and sorts after it.
    editor.InputChanged("d");
    AddEntry(editor, state, dialogs);
    EXPECT_EQ(Stored().back(), "24/05/20 00 1 d");
    EXPECT_EQ(Stored()[3], "24/05/20 00 1 c");
}

TEST_F(Registration, AKeptTextProblemLeavesTheEntryToMend)
{
    Start({});
    // The tab in the text is refused by its own check, separate from the kUnfit cases.
    Standard("24", "5", "9", "a\tb").Fill(editor);
    AddEntry(editor, state, dialogs);
    ASSERT_EQ(dialogs.informs.size(), 1u);
    // Only the presence of the searched word is checked, not the whole message.
    EXPECT_NE(dialogs.informs[0].find("制御文字"), std::string::npos);
    EXPECT_TRUE(state.schedule.empty());
    EXPECT_EQ(editor.MonthPart, "05");  // not reset: only the text needs mending
    // Mending the text alone is enough; the boxes and kind kept from the first try are used again.
    editor.InputChanged("a b");
    AddEntry(editor, state, dialogs);
    EXPECT_EQ(Stored(), std::vector<std::string>{"24/05/09 00 1 a b"});
}

TEST_F(Registration, LoadPutsEveryKindBackIntoTheEditor)
{
    struct Case {
        const char* line;
        std::optional<KindButton> kind;
        const char *kindPart, *year, *month, *day, *lead;
        std::array<std::string, 4> boxes;
        int weekday, nth;
        const char *text, *start;
        bool hide, releases;
    };
    // A '*' in the mark column marks a hidden line. Hiding is offered only for kinds 2 to 5, and
    // hideReleases is set when the line is already hidden. In the year, month and day parts, "@@"
    // means every year or month while the matching box stays empty. "W2" loads as weekday 2 and
    // "F6" as n-th 6 with weekday 6.
    const Case cases[] = {
        {"24/05/08 03 1 歯医者", KindButton::Standard, " 1", "24", "05", "08", "03", {"24", "05", "08", "03"}, 0, 0, "歯医者", "", false, false},
        {"@@/12/25*07 2 ケーキ", KindButton::EveryYear, " 2", "@@", "12", "25", "07", {"", "12", "25", "07"}, 0, 0, "ケーキ", "", true, true},
        {"@@/@@/25 00 3 給料日", KindButton::EveryMonth, " 3", "@@", "@@", "25", "00", {"", "", "25", "00"}, 0, 0, "給料日", "", true, false},
        {"@@/@@/W2 00 4 ゴミ出し", KindButton::EveryWeek, " 4", "@@", "@@", "W2", "00", {"", "", "", ""}, 2, 0, "ゴミ出し", "", true, false},
        {"@@/@@/F6 00 5 月末会議", KindButton::NthWeekday, " 5", "@@", "@@", "F6", "00", {"", "", "", ""}, 6, 6, "月末会議", "", true, false},
        {"24/05/10 02 6 出張 ▼FROM▼24/05/07", KindButton::Standard, " 6", "24", "05", "10", "02", {"24", "05", "10", "02"}, 0, 0, "出張", "24/05/07", false, false},
        // A period without its marker keeps its whole text; the start date is for the user to type.
        {"24/05/10 02 6 出張", KindButton::Standard, " 6", "24", "05", "10", "02", {"24", "05", "10", "02"}, 0, 0, "出張", "", false, false},
        // An unknown kind loads as its text alone, into an editor at rest.
        {"@@/@@/25 00 9 謎", std::nullopt, "", "", "", "", "", {"", "", "", ""}, 0, 0, "謎", "", false, false},
        // A line of 13 or 14 bytes has no text, so it can be deleted but not stored back.
        {"24/05/08 03 1", KindButton::Standard, " 1", "24", "05", "08", "03", {"24", "05", "08", "03"}, 0, 0, "", "", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // Another line is loaded first, so each case also shows that loading replaces what was
        // loaded before.
        Start({"@@/@@/W1 00 4 before", c.line});
        Load("@@/@@/W1 00 4 before");
        const EditResult r = Load(c.line);
        EXPECT_EQ(r.change, ListChange::None);
        EXPECT_TRUE(dialogs.questions.empty());
        EXPECT_EQ(editor.kindDown, c.kind);
        EXPECT_EQ(editor.KindPart, c.kindPart);
        EXPECT_EQ(editor.YearPart, c.year);
        EXPECT_EQ(editor.MonthPart, c.month);
        EXPECT_EQ(editor.DayPart, c.day);
        EXPECT_EQ(editor.LeadPart, c.lead);
        EXPECT_EQ(editor.boxText, c.boxes);
        std::array<bool, 7> weekdays{};
        // Weekday and n-th numbers are 1-based, and 0 means no button down.
        if (c.weekday) weekdays[size_t(c.weekday - 1)] = true;
        EXPECT_EQ(editor.weekdayDown, weekdays);
        std::array<bool, 6> nths{};
        if (c.nth) nths[size_t(c.nth - 1)] = true;
        EXPECT_EQ(editor.nthDown, nths);
        EXPECT_EQ(editor.inputText, c.text);
        EXPECT_EQ(editor.periodText, c.start);
        // The period panel shows only for kind 6.
        EXPECT_EQ(editor.periodPanelShown, std::string(c.kindPart) == " 6");
        // While a line is loaded, adding is off and changing and deleting are on.
        EXPECT_FALSE(editor.regEnabled);
        EXPECT_TRUE(editor.editEnabled && editor.delEnabled);
        EXPECT_EQ(editor.hideEnabled, c.hide);
        if (c.hide) {
            EXPECT_EQ(editor.hideReleases, c.releases);
        }
        ASSERT_TRUE(editor.loaded);
        EXPECT_EQ(editor.loaded->line, Sj(c.line));
        EXPECT_EQ(editor.selection, IndexOf(c.line));
    }
}

TEST_F(Registration, NoButtonCutsALongTextEveryOneRefusesItAlike)
{
    // A hand-made line longer than the editor takes loads whole; adding,
    // changing, hiding and releasing all refuse it with the same message, so
    // no button ever stores a text cut short. Deleting still works.
    const std::string longUtf8 = std::string(998, 'a') + "あz";
    // 998 bytes of 'a', two for the kana and one for 'z'. The limit is 999 bytes, as the shortened
    // case at the end shows.
    const std::string longText = Sj(longUtf8);  // 1001 bytes
    const std::string stored = "@@/@@/25 00 3 " + longText;
    // Row 1 is the same text hidden with '*', so pressing hide on it is a release.
    Start({"@@/@@/25 00 3 " + longUtf8, "@@/@@/26*00 3 " + longUtf8});
    const std::string tooLong = "予定の文が長すぎるため登録できません（９９９バイトまで、この文は１００１バイトです）";
    struct Case {
        const char* name;
        std::function<EditResult()> press;
        size_t row;
    };
    const Case cases[] = {
        {"change", [&] { return ChangeEntry(editor, state, dialogs); }, 0},
        {"hide", [&] { return HideEntry(editor, state, dialogs); }, 0},
        {"release", [&] { return HideEntry(editor, state, dialogs); }, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.informs.clear();
        LoadEntry(editor, state, dialogs, c.row);
        EXPECT_EQ(editor.BodyPart, longText);
        EXPECT_EQ(c.press().change, ListChange::None);
        ASSERT_EQ(dialogs.informs.size(), 1u);
        EXPECT_EQ(dialogs.informs[0], tooLong);
        // Row 0 is unchanged after every refusal, including the hide of that same row.
        EXPECT_EQ(state.schedule[0], stored);
        // The text stays in the editor, to be shortened there.
        EXPECT_EQ(editor.BodyPart, longText);
    }
    dialogs.informs.clear();
    // A fresh editor so that the add is not done with a line loaded.
    editor = EntryEditor(state.today.text);
    editor.PressKind(KindButton::EveryMonth);
    editor.BoxChanged(NumberBox::Day, "27");
    // SetInputBytes puts the bytes in directly, past any editor limit, so the add check itself is
    // tested.
    editor.SetInputBytes(longText);
    EXPECT_EQ(AddEntry(editor, state, dialogs).change, ListChange::None);
    ASSERT_EQ(dialogs.informs.size(), 1u);
    EXPECT_EQ(dialogs.informs[0], tooLong);
    EXPECT_EQ(state.schedule.size(), 2u);

    // Shortened to the limit, it goes in.
    LoadEntry(editor, state, dialogs, 0);
    // Exactly 999 bytes are accepted and replace the loaded line in place.
    editor.SetInputBytes(std::string(999, 'a'));
    EXPECT_EQ(ChangeEntry(editor, state, dialogs).change, ListChange::Replaced);
    EXPECT_EQ(state.schedule[0], "@@/@@/25 00 3 " + std::string(999, 'a'));
}

TEST_F(Registration, ALineThatCannotBeLoadedIsOfferedForDeletion)
{
    const char* const malformed[] = {
        "@@/@@/25 00 X letter kind",
        "24/05/08 00",   // shorter than 13 bytes
        "",              // an empty line
        "@@/@@/W9 00 4 no such weekday",
        "@@/@@/G3 00 5 no such n-th",
        "@@/@@/B 00 5 short tag",
    };
    for (const char* bad : malformed) {
        for (bool ok : {false, true}) {
            SCOPED_TRACE(std::string(bad) + (ok ? " OK" : " Cancel"));
            // "before" is loaded first, so the test also shows that a line that cannot be loaded
            // clears the earlier loaded state.
            Start({"@@/@@/W1 00 4 before", bad, "@@/@@/W2 00 4 after"});
            const std::string before = DataFile();
            Load("@@/@@/W1 00 4 before");
            // One answer for the single question expected. false is Cancel and keeps the line;
            // true is OK and deletes it.
            dialogs.answers = {ok};
            dialogs.questions.clear();
            const EditResult r = Load(bad);
            EXPECT_EQ(dialogs.questions, std::vector<std::string>{kBadFormat});
            // Whatever was loaded before can no longer be changed through this selection.
            EXPECT_FALSE(editor.loaded);
            EXPECT_FALSE(editor.editEnabled || editor.delEnabled || editor.hideEnabled);
            EXPECT_FALSE(r.refresh);
            if (ok) {
                EXPECT_EQ(Stored(), (std::vector<std::string>{"@@/@@/W1 00 4 before", "@@/@@/W2 00 4 after"}));
                EXPECT_EQ(DataFile(), JoinLines(state.schedule.Lines()));
                EXPECT_EQ(r.change, ListChange::Removed);
                EXPECT_FALSE(editor.selection);
            } else {
                // After Cancel, the bad line stays in the list and the file, and stays
                // highlighted.
                EXPECT_EQ(state.schedule.size(), 3u);
                EXPECT_EQ(DataFile(), before);
                EXPECT_EQ(editor.selection, IndexOf(bad));
            }
            // SAVEHIS is not set here, so even the deletion after OK writes no history.
            EXPECT_FALSE(std::filesystem::exists(state.paths.history));
        }
    }
}

TEST_F(Registration, ChangeReplacesTheLoadedLineInPlace)
{
    struct Case {
        const char* name;
        const char* stored;
        std::vector<std::pair<NumberBox, std::string>> boxes;
        const char* text;
        const char* start;
        const char* message;  // nullptr: changed
        const char* result;
    };
    const Case cases[] = {
        {"hidden stays hidden", "@@/12/25*00 2 ケーキ", {{NumberBox::Day, "24"}}, "ケーキ!", nullptr, nullptr, "@@/12/24*00 2 ケーキ!"},
        {"date moves, place stays", "24/05/01 00 1 a", {{NumberBox::Month, "12"}}, "a", nullptr, nullptr, "24/12/01 00 1 a"},
        {"30 February is refused", "24/05/01 00 1 a", {{NumberBox::Month, "2"}, {NumberBox::Day, "30"}}, "a", nullptr, kBadDate, nullptr},
        {"period keeps its start", "24/05/10 00 6 trip ▼FROM▼24/05/07", {{NumberBox::Day, "11"}}, "trip", nullptr, nullptr, "24/05/11 00 6 trip ▼FROM▼24/05/07"},
        {"period start after end", "24/05/10 00 6 trip ▼FROM▼24/05/07", {}, "trip", "24/05/12", kBadPeriod, nullptr},
        {"period without marker needs a start", "24/05/10 00 6 trip", {}, "trip", nullptr, kBadDate, nullptr},
        {"period without marker mended", "24/05/10 00 6 trip", {}, "trip", "24/05/01", nullptr, "24/05/10 00 6 trip ▼FROM▼24/05/01"},
        {"a hand-made mark becomes a blank", "24/05/01x00 1 a", {}, "a", nullptr, nullptr, "24/05/01 00 1 a"},
        // A date no new entry may take, but the views read: kept while it is not moved.
        {"a hand-made leap day keeps its date", "@@/02/29 00 2 leap", {{NumberBox::Lead, "3"}}, "leap day", nullptr, nullptr, "@@/02/29 03 2 leap day"},
        {"a hand-made leap day moved to 30 February", "@@/02/29 00 2 leap", {{NumberBox::Day, "30"}}, "leap", nullptr, kBadDate, nullptr},
        {"an unknown kind cannot be stored back", "@@/@@/25 00 9 a", {}, "a", nullptr, kUnfit, nullptr},
        {"a short line cannot be stored back", "24/05/01 00 1", {}, "", nullptr, kUnfit, nullptr},
        {"no text", "24/05/01 00 1 a", {}, "", nullptr, kUnfit, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Lines before and after the changed one show that the replacement keeps its row, found
        // with IndexOf before loading.
        Start({"00/01/01 00 1 first", c.stored, "@@/@@/W7 00 4 last"});
        dialogs.informs.clear();
        const size_t at = IndexOf(c.stored);
        Load(c.stored);
        // Box edits come after loading and overwrite the loaded parts. The text is typed last, as
        // in Fill.
        for (auto [box, t] : c.boxes) editor.BoxChanged(box, t);
        if (c.start) editor.PeriodTextChanged(c.start);
        editor.InputChanged(c.text);
        const EditResult r = ChangeEntry(editor, state, dialogs);
        if (c.message) {
            EXPECT_EQ(dialogs.informs, std::vector<std::string>{c.message});
            EXPECT_EQ(Stored()[at], c.stored);
            EXPECT_EQ(r.change, ListChange::None);
            // Still loaded with the user's edits, to be mended and changed again.
            EXPECT_TRUE(editor.editEnabled);
            EXPECT_TRUE(editor.loaded);
            EXPECT_EQ(editor.inputText, c.text);
            // A focus is requested so that the user can mend the refused part.
            EXPECT_TRUE(editor.focusRequest);
        } else {
            EXPECT_TRUE(dialogs.informs.empty());
            EXPECT_EQ(Stored()[at], c.result);
            EXPECT_EQ(r.change, ListChange::Replaced);
            // The changed line keeps its row even when its date moves, as in the "date moves"
            // case.
            EXPECT_EQ(r.row, at);
            EXPECT_TRUE(r.refresh);
            EXPECT_EQ(DataFile(), JoinLines(state.schedule.Lines()));
            EXPECT_FALSE(editor.editEnabled);
            EXPECT_FALSE(editor.loaded);
        }
    }
}

TEST_F(Registration, APeriodWithoutItsMarkerNeverTakesAnotherEntrysStartDate)
{
    Start({"24/05/10 00 6 a ▼FROM▼24/05/01", "24/06/10 00 6 b"});
    Load("24/05/10 00 6 a ▼FROM▼24/05/01");
    // The start date after the marker goes into the period start box on loading.
    EXPECT_EQ(editor.periodText, "24/05/01");
    Load("24/06/10 00 6 b");
    // Loading a period without the marker clears the box, so the start of the line loaded before
    // is not carried over.
    EXPECT_EQ(editor.periodText, "");
    ChangeEntry(editor, state, dialogs);
    EXPECT_EQ(dialogs.informs, std::vector<std::string>{kBadDate});
    EXPECT_EQ(Stored()[1], "24/06/10 00 6 b");
}

TEST_F(Registration, DeleteCopiesToTheHistoryFirstAndStopsTheBlinking)
{
    Start({"24/05/01 00 1 a", "@@/12/25*00 2 hidden", "@@/@@/W2 00 4 c"});
    state.hiddenBlinkOn = true;

    // Without a history nothing is written there.
    Load("24/05/01 00 1 a");
    EditResult r = DeleteEntry(editor, state, dialogs);
    EXPECT_EQ(r.change, ListChange::Removed);
    // Blink stays as it was, since the hidden line is still in the list.
    EXPECT_EQ(r.blink, Blink::Unchanged);  // a hidden line remains
    EXPECT_FALSE(std::filesystem::exists(state.paths.history));
    EXPECT_TRUE(dialogs.questions.empty());  // deleting asks nothing

    // With one, the line as stored is there first; the last hidden line stops the blinking.
    state.settings.SAVEHIS = true;
    Load("@@/12/25*00 2 hidden");
    r = DeleteEntry(editor, state, dialogs);
    EXPECT_EQ(ReadFile(state.paths.history), "@@/12/25*00 2 hidden\r\n");
    EXPECT_EQ(Stored(), std::vector<std::string>{"@@/@@/W2 00 4 c"});
    EXPECT_EQ(DataFile(), "@@/@@/W2 00 4 c\r\n");
    // The last hidden line is gone, so the blinking is switched off in both the result and the
    // state.
    EXPECT_EQ(r.blink, Blink::Off);
    EXPECT_FALSE(state.hiddenBlinkOn);
    EXPECT_TRUE(r.refresh);
    EXPECT_FALSE(editor.delEnabled);
    // The highlight stays where the line was, on the line now there, which is not loaded.
    EXPECT_EQ(editor.selection, 0u);
    EXPECT_FALSE(editor.loaded);
}

TEST_F(Registration, AHistoryThatCannotBeWrittenDeletesNothing)
{
    Start({"24/05/01 00 1 a"});
    state.settings.SAVEHIS = true;
    // A folder in the history's place makes the history write fail, so the deletion is abandoned.
    std::filesystem::create_directory(state.paths.history);
    const std::string before = DataFile();
    Load("24/05/01 00 1 a");
    const EditResult r = DeleteEntry(editor, state, dialogs);
    ASSERT_EQ(dialogs.errors.size(), 1u);
    EXPECT_NE(dialogs.errors[0].find("Quendari.his"), std::string::npos);
    EXPECT_EQ(r.change, ListChange::None);
    EXPECT_EQ(state.schedule.size(), 1u);
    EXPECT_EQ(DataFile(), before);
    // The line stays loaded with delete enabled, so pressing again works once the history can be
    // written.
    EXPECT_TRUE(editor.delEnabled);  // still loaded, to try again
}

TEST_F(Registration, HideAndReleaseSwitchTheBlinking)
{
    Start({"@@/12/25 00 2 cake", "@@/@@/W2*00 4 bins", "24/05/01 00 1 a"});

    // Indices after loading: "24/05/01" comes first, then cake, then bins. The '*' mark does not
    // move a line.
    const size_t cake = 1, bins = 2;
    Load("@@/12/25 00 2 cake");
    EXPECT_FALSE(editor.hideReleases);
    // The lead edit is saved along with the hide, giving "*03".
    editor.BoxChanged(NumberBox::Lead, "3");  // edits made before hiding are stored too
    EditResult r = HideEntry(editor, state, dialogs);
    EXPECT_EQ(Stored()[cake], "@@/12/25*03 2 cake");
    EXPECT_EQ(r.blink, Blink::On);
    EXPECT_TRUE(state.hiddenBlinkOn);
    EXPECT_EQ(DataFile(), JoinLines(state.schedule.Lines()));
    // Hiding is not a deletion, so nothing goes to the history.
    EXPECT_FALSE(std::filesystem::exists(state.paths.history));

    // Releasing one of two hidden lines keeps the blinking; the last one stops it.
    Load("@@/@@/W2*00 4 bins");
    EXPECT_TRUE(editor.hideReleases);
    r = HideEntry(editor, state, dialogs);
    EXPECT_EQ(Stored()[bins], "@@/@@/W2 00 4 bins");
    // Another hidden line remains, so blinking stays on.
    EXPECT_EQ(r.blink, Blink::Unchanged);
    Load("@@/12/25*03 2 cake");
    r = HideEntry(editor, state, dialogs);
    EXPECT_EQ(Stored()[cake], "@@/12/25 03 2 cake");
    EXPECT_EQ(r.blink, Blink::Off);
    EXPECT_FALSE(state.hiddenBlinkOn);
    // After the release the line is loaded no more, so hiding is off.
    EXPECT_FALSE(editor.hideEnabled);

    // A missing part: nothing happens, no message.
    Load("@@/12/25 03 2 cake");
    // An emptied day box makes hide do nothing at all, not even show a message.
    editor.BoxChanged(NumberBox::Day, "");
    r = HideEntry(editor, state, dialogs);
    EXPECT_EQ(r.change, ListChange::None);
    EXPECT_TRUE(dialogs.informs.empty());
    EXPECT_EQ(Stored()[cake], "@@/12/25 03 2 cake");

    // A hand-made yearly leap day is hidden and released like any other.
    Start({"@@/02/29 00 2 leap"});
    Load("@@/02/29 00 2 leap");
    HideEntry(editor, state, dialogs);
    EXPECT_EQ(Stored()[0], "@@/02/29*00 2 leap");
    Load("@@/02/29*00 2 leap");
    HideEntry(editor, state, dialogs);
    EXPECT_EQ(Stored()[0], "@@/02/29 00 2 leap");
    EXPECT_TRUE(dialogs.informs.empty());

    // Standard and period entries are never hidden.
    Start({"24/05/01 00 1 a"});
    Load("24/05/01 00 1 a");
    EXPECT_FALSE(editor.hideEnabled);
    EXPECT_EQ(HideEntry(editor, state, dialogs).change, ListChange::None);
}

TEST_F(Registration, OnlyTheLoadedLineCanBeChangedDeletedOrHidden)
{
    Start({"@@/@@/W1 00 4 a", "@@/@@/W2 00 4 b", "@@/@@/W3 00 4 c"});

    // The hidden-entries jump: it cancels the input, so nothing loaded reaches the line it selects.
    Load("@@/@@/W1 00 4 a");
    editor.InputChanged("typed over a");
    // Selecting without loading clears the typed text and the loaded line. Change, delete and hide
    // then all do nothing.
    SelectWithoutLoading(editor, state.schedule, Sj("@@/@@/W2 00 4 b"));
    EXPECT_EQ(editor.selection, 1u);
    EXPECT_EQ(editor.inputText, "");
    for (auto op : {&ChangeEntry, &DeleteEntry, &HideEntry}) EXPECT_EQ(op(editor, state, dialogs).change, ListChange::None);
    EXPECT_EQ(Stored(), (std::vector<std::string>{"@@/@@/W1 00 4 a", "@@/@@/W2 00 4 b", "@@/@@/W3 00 4 c"}));

    // The list changed behind the editor (the main window completed a line): the loaded line is found where it went.
    Load("@@/@@/W3 00 4 c");
    // The list loses its first line while "c" is loaded, so that line moves from row 2 to row 1.
    state.schedule.RemoveAt(0);
    editor.InputChanged("c2");
    // The loaded line is found by its content at its new row and changed there.
    EXPECT_EQ(ChangeEntry(editor, state, dialogs).row, 1u);
    EXPECT_EQ(Stored(), (std::vector<std::string>{"@@/@@/W2 00 4 b", "@@/@@/W3 00 4 c2"}));

    // Gone altogether: refused with a word, nothing else touched.
    Load("@@/@@/W2 00 4 b");
    // The loaded line is replaced behind the editor, so it can no longer be found in the list.
    state.schedule.ReplaceAt(0, Sj("@@/@@/W2*00 4 b"));
    EXPECT_EQ(DeleteEntry(editor, state, dialogs).change, ListChange::None);
    EXPECT_EQ(dialogs.informs.size(), 1u);
    EXPECT_EQ(state.schedule.size(), 2u);
    EXPECT_FALSE(editor.loaded);
    // What was in the editor stays, to be added anew.
    EXPECT_EQ(editor.inputText, "b");
    EXPECT_TRUE(editor.regEnabled);
    EXPECT_FALSE(editor.delEnabled);
}

TEST_F(Registration, AFailedSaveLeavesTheListAsTheFileHoldsItAndTheEditorAsTyped)
{
    // Every button that changes the list, with the data file made unwritable:
    // the list stays what the file holds, nothing reaches the history, and the
    // editor keeps what the user entered, so pressing again works once the
    // file can be written.
    struct Case {
        const char* name;
        std::function<void()> prepare;
        std::function<EditResult()> press;
        std::vector<std::string> after;
    };
    const std::vector<std::string> before = {"24/05/01 00 1 a", "@@/@@/25 00 3 m"};
    const Case cases[] = {
        {"add", [&] { Standard("24", "5", "9", "b").Fill(editor); }, [&] { return AddEntry(editor, state, dialogs); },
         {"24/05/01 00 1 a", "24/05/09 00 1 b", "@@/@@/25 00 3 m"}},
        {"change",
         [&] {
             // Loading comes before the snapshot, so the snapshot holds a loaded editor for
             // change, delete and hide.
             Load("24/05/01 00 1 a");
             editor.InputChanged("edited");
         },
         [&] { return ChangeEntry(editor, state, dialogs); }, {"24/05/01 00 1 edited", "@@/@@/25 00 3 m"}},
        {"delete", [&] { Load("24/05/01 00 1 a"); }, [&] { return DeleteEntry(editor, state, dialogs); }, {"@@/@@/25 00 3 m"}},
        {"hide", [&] { Load("@@/@@/25 00 3 m"); }, [&] { return HideEntry(editor, state, dialogs); }, {"24/05/01 00 1 a", "@@/@@/25*00 3 m"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Start(before);
        // The history is removed first, so that exists() below shows whether this press wrote it.
        std::filesystem::remove(state.paths.history);
        state.settings.SAVEHIS = true;
        dialogs.errors.clear();
        c.prepare();
        // The editor as it was just before the press, to check that the failed save leaves it
        // alone.
        const EntryEditor typed = editor;
        // The data file is made read-only, so the save fails.
        chmod(state.paths.data.c_str(), 0444);
        const EditResult r = c.press();
        ASSERT_EQ(dialogs.errors.size(), 1u);
        EXPECT_NE(dialogs.errors[0].find("Quendari.dat"), std::string::npos);
        EXPECT_TRUE(r.saveFailed);
        EXPECT_EQ(r.change, ListChange::None);
        EXPECT_EQ(Stored(), before);
        EXPECT_EQ(DataFile(), JoinLines(before));
        EXPECT_FALSE(std::filesystem::exists(state.paths.history));
        EXPECT_EQ(editor.BodyPart, typed.BodyPart);
        EXPECT_EQ(editor.loaded.has_value(), typed.loaded.has_value());
        // A failed save records nothing to undo.
        EXPECT_FALSE(state.undo.CanUndo());

        // With the file writable again, the same editor state is pressed again and now changes the
        // list and the file to the case's result.
        chmod(state.paths.data.c_str(), 0644);
        EXPECT_NE(c.press().change, ListChange::None);
        EXPECT_EQ(Stored(), c.after);
        EXPECT_EQ(DataFile(), JoinLines(c.after));
    }
}

TEST_F(Registration, ADataFileThatCouldNotBeReadIsNeverSavedOver)
{
    // A folder in the data file's place cannot be read, by root either.
    PrepareStartup(state, 2024y / May / 8d, dir_.Path());
    // A folder in the data file's place makes LoadSchedule return an error. A file inside it shows
    // whether anything wrote over the folder.
    std::filesystem::create_directories(state.paths.data + "/precious");
    ASSERT_TRUE(LoadSchedule(state));
    editor = EntryEditor(state.today.text);
    Standard("24", "5", "9", "b").Fill(editor);
    // The add is refused with an error naming the data file, because the file could not be read.
    AddEntry(editor, state, dialogs);
    ASSERT_EQ(dialogs.errors.size(), 1u);
    EXPECT_NE(dialogs.errors[0].find("Quendari.dat"), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_directory(state.paths.data + "/precious"));
}
