#include "core/setup/Registration.h"

#include <algorithm>
#include <chrono>

#include "core/common/Bytes.h"
#include "core/common/Sjis.h"
#include "core/eval/Calendar.h"
#include "core/store/StoreCommit.h"
#include "core/store/ScheduleLine.h"

namespace quendaris {
namespace {

constexpr size_t kMaxTextLength = 999;

const std::string& UnfitMessage()
{
    static const std::string m = Sj("入力されてない項目があるか、または入力値が不適当です");
    return m;
}

std::string TooLongMessage(size_t bytes)
{
    MessageList none;  // plain digits never raise a message
    return Sj("予定の文が長すぎるため登録できません（") + ToFullWidthDigits(std::to_string(kMaxTextLength), none) +
           Sj("バイトまで、この文は") + ToFullWidthDigits(std::to_string(bytes), none) + Sj("バイトです）");
}

const std::string& BadDateMessage()
{
    static const std::string m = Sj("入力された年月日は不正な日付です");
    return m;
}

// Writes an edit already made in the store. When the file cannot take it the
// store is put back and the error shown: the list then shows what the file
// holds, and the caller leaves the editor as the user filled it.
bool Commit(AppState& state, Dialogs& dialogs, EditResult& result, StoreEdit edit, ChangeKind kind,
            const std::vector<std::string>& history = {})
{
    const CommitResult commit = CommitMadeEdit(state, edit, history);
    result.reloaded = commit.reloaded;
    if (!commit.saved) {
        dialogs.Error(*commit.error);
        result.saveFailed = true;
        return false;
    }
    if (commit.warning) dialogs.Warning(*commit.warning);
    result.change = edit.kind == StoreEdit::Kind::Insert   ? ListChange::Inserted
                    : edit.kind == StoreEdit::Kind::Remove ? ListChange::Removed
                                                           : ListChange::Replaced;
    result.row = edit.index;
    result.refresh = true;
    state.undo.Record(edit, kind);
    return true;
}

// Where the loaded line stands now: at its index when it is still there,
// else at its first equal line. When it is gone (changed from the main
// window meanwhile) the user is told and the input cancelled.
std::optional<size_t> LoadedIndex(EntryEditor& editor, const ScheduleList& list, Dialogs& dialogs)
{
    if (!editor.loaded) return std::nullopt;
    const LoadedLine& l = *editor.loaded;
    if (l.index < list.size() && list[l.index] == l.line) return l.index;
    const size_t at = list.IndexOfFirst(l.line);
    if (at != ScheduleList::npos) return at;
    dialogs.Inform(Sj("読み込んだ予定はリストにもうありません．もう一度選んでください"));
    // What the user typed stays, to be added anew; nothing is loaded any more.
    editor.loaded.reset();
    editor.selection.reset();
    editor.editEnabled = editor.delEnabled = editor.hideEnabled = false;
    editor.regEnabled = true;
    editor.focusRequest = Focus::List;
    return std::nullopt;
}

// Puts the editor's line with the given mark in place of line `at` and saves.
// A failed save leaves the editor loaded as the user left it, to try again.
EditResult ReplaceLine(EntryEditor& editor, AppState& state, Dialogs& dialogs, size_t at, char mark, ChangeKind kind)
{
    EditResult result;
    const StoreEdit edit{StoreEdit::Kind::Replace, at, state.schedule[at], EditorLine(editor, mark)};
    ApplyEdit(state.schedule, edit);
    if (!Commit(state, dialogs, result, edit, kind)) {
        if (result.reloaded) FollowReload(editor, state.schedule);
        return result;
    }
    editor.CancelInput();
    // Highlighted, not loaded, as an added line is: the keys go on from it.
    editor.selection = at;
    return result;
}

// Whether the editor still holds the loaded line's dates and kind, so storing
// it moves no date: a hand-made "@@/02/29" that the views read well can then
// be hidden or its text changed, although a new entry could not take that date.
bool DatesAsLoaded(const EntryEditor& editor)
{
    if (!editor.loaded) return false;
    const std::string& loaded = editor.loaded->line;
    const std::string line = EditorLine(editor, ' ');
    return Columns(line, 1, 8) == Columns(loaded, 1, 8) && Column(line, 13) == Column(loaded, 13) &&
           PeriodStartText(line) == PeriodStartText(loaded);
}

// The checks every line built from the editor passes before it is stored.
// Shows the message and returns false when one refuses it.
bool EditorLineFits(EntryEditor& editor, Dialogs& dialogs)
{
    // A refused entry stays in the editor as the user entered it, with the
    // focus where it needs mending, so nothing has to be typed again.
    const auto refuse = [&editor, &dialogs](const std::string& message, Focus mend) {
        dialogs.Inform(message);
        editor.focusRequest = mend;
        return false;
    };
    if (auto m = editor.TextMessage()) return refuse(*m, Focus::Input);
    // The views show no more of a text than this; a longer one is refused
    // alike by every button, and never cut short behind the user's back.
    if (editor.BodyPart.size() > kMaxTextLength) return refuse(TooLongMessage(editor.BodyPart.size()), Focus::Input);
    if (!editor.PartsFit()) return refuse(UnfitMessage(), editor.PartToMend());
    if (DatesAsLoaded(editor)) return true;
    if (auto refusal = DateRefusal(editor)) return refuse(refusal->message, refusal->mend);
    return true;
}

}  // namespace

std::string EditorLine(const EntryEditor& editor, char mark)
{
    std::string line = editor.ComposeLine(mark);
    if (editor.KindPart == " 6") line += StartMarker() + editor.periodText;
    return line;
}

bool HasHiddenLines(const ScheduleList& list)
{
    for (const auto& line : list)
        if (ScheduleLine::IsHidden(line)) return true;
    return false;
}

std::optional<Refusal> DateRefusal(const EntryEditor& editor)
{
    using namespace std::chrono;
    const char kind = editor.KindPart.size() == 2 ? editor.KindPart[1] : '\0';
    // The boxes take months 1-12 and days 1-31 only, so a day that does not exist is the day's fault.
    std::optional<year_month_day> end;
    if (kind == '1' || kind == '6') {
        end = ReadStoredDate(editor.YearPart + "/" + editor.MonthPart + "/" + editor.DayPart);
        if (!end) return Refusal{BadDateMessage(), Focus::Day};
    }
    if (kind == '2') {
        // The day must exist in a common year, so 29 February is refused.
        static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        const auto month = ReadNumber(editor.MonthPart);
        const auto day = ReadNumber(editor.DayPart);
        if (!month || *month < 1 || *month > 12) return Refusal{BadDateMessage(), Focus::Month};
        if (!day || *day < 1 || *day > kDays[*month - 1]) return Refusal{BadDateMessage(), Focus::Day};
    }
    if (kind == '6') {
        // The start date goes into the line as typed: eight single-byte characters, "/" between.
        const std::string& s = editor.periodText;
        bool plain = s.size() == 8 && s[2] == '/' && s[5] == '/';
        for (unsigned char c : s) plain = plain && c >= 0x20 && c < 0x7F;
        const auto start = plain ? ReadStoredDate(s) : std::nullopt;
        if (!start) return Refusal{BadDateMessage(), Focus::PeriodStart};
        if (sys_days(*end) <= sys_days(*start))
            return Refusal{Sj("予定期間の開始日が終了日を越えていますので登録できません"), Focus::PeriodStart};
    }
    return std::nullopt;
}

EditResult AddEditorLine(EntryEditor& editor, AppState& state, Dialogs& dialogs, char mark, ChangeKind kind)
{
    EditResult result;
    if (!EditorLineFits(editor, dialogs)) return result;
    const std::string line = EditorLine(editor, mark);
    const size_t row = state.schedule.Add(line);
    if (!Commit(state, dialogs, result, StoreEdit{StoreEdit::Kind::Insert, row, {}, line}, kind)) {
        if (result.reloaded) FollowReload(editor, state.schedule);
        return result;
    }
    editor.CancelInput();
    editor.selection = state.schedule.IndexOfFirst(line);
    return result;
}

EditResult AddEntry(EntryEditor& editor, AppState& state, Dialogs& dialogs) { return AddEditorLine(editor, state, dialogs, ' ', ChangeKind::Add); }

LineLoad PutLineIntoEditor(EntryEditor& editor, const std::string& line)
{
    editor.periodPanelShown = false;
    const char k = Column(line, 13);
    if (line.size() < 13 || k < '0' || k > '9') return LineLoad::Unreadable;
    const std::string y(Columns(line, 1, 2)), m(Columns(line, 4, 5)), d(Columns(line, 7, 8)), p(Columns(line, 10, 11));
    // The whole text, however long: what is shown is what will be stored.
    std::string text(ColumnsFrom(line, 15));

    const auto putDate = [&](bool year, bool month, bool day) {
        if (year) editor.YearPart = y;
        if (month) editor.MonthPart = m;
        if (day) editor.DayPart = d;
        editor.LeadPart = p;
        // Putting a value into a box writes its part again in its normal form.
        if (year) editor.BoxChanged(NumberBox::Year, ToUtf8(y));
        if (month) editor.BoxChanged(NumberBox::Month, ToUtf8(m));
        if (day) editor.BoxChanged(NumberBox::Day, ToUtf8(d));
        editor.BoxChanged(NumberBox::Lead, ToUtf8(p));
    };
    const auto weekdayOf = [](std::string_view tag) { return tag.size() == 2 && tag[1] >= '1' && tag[1] <= '7' ? tag[1] - '0' : 0; };

    LineLoad load = LineLoad::Loaded;
    switch (k) {
    case '1':
    case '6':
        editor.PressKind(KindButton::Standard);
        putDate(true, true, true);
        if (k == '6') {
            editor.periodPanelShown = true;
            static const std::string bare = Sj("▼FROM▼");
            const size_t at = FindOnBoundary(text, bare);
            // Without a marker the whole text is kept and the start date is left
            // for the user to type: the box must not keep another entry's date.
            editor.periodText.clear();
            if (at != std::string::npos) {
                editor.periodText = ToUtf8(std::string_view(text).substr(at + bare.size(), 8));
                text.resize(at);
                if (!text.empty() && text.back() == ' ') text.pop_back();
            }
            editor.KindPart = " 6";
        }
        break;
    case '2':
        editor.PressKind(KindButton::EveryYear);
        putDate(false, true, true);
        break;
    case '3':
        editor.PressKind(KindButton::EveryMonth);
        putDate(false, false, true);
        break;
    case '4':
        editor.PressKind(KindButton::EveryWeek);
        editor.DayPart = d;
        if (!weekdayOf(d)) return LineLoad::Unreadable;
        editor.weekdayDown[size_t(weekdayOf(d) - 1)] = true;
        break;
    case '5': {
        editor.PressKind(KindButton::NthWeekday);
        editor.DayPart = d;
        const size_t nth = d.empty() ? std::string::npos : std::string_view("ABCDEF").find(d[0]);
        if (nth == std::string::npos || !weekdayOf(d)) return LineLoad::Unreadable;
        editor.nthDown[nth] = true;
        editor.weekdayDown[size_t(weekdayOf(d) - 1)] = true;
        break;
    }
    default:
        // An unknown kind loads as its text alone, into an editor at rest: with
        // no kind chosen it can be deleted but never stored back.
        editor.ResetEditor();
        load = LineLoad::TextOnly;
        break;
    }
    editor.SetInputBytes(text);
    return load;
}

EditResult LoadEntry(EntryEditor& editor, AppState& state, Dialogs& dialogs, size_t index)
{
    EditResult result;
    ScheduleList& list = state.schedule;
    if (index >= list.size()) return result;
    const std::string line = list[index];
    editor.selection = index;

    if (PutLineIntoEditor(editor, line) == LineLoad::Unreadable) {
        // The selection has moved away from whatever was loaded before.
        editor.loaded.reset();
        editor.editEnabled = editor.delEnabled = editor.hideEnabled = false;
        if (!dialogs.OkCancel(Sj("指定されたデータは不正な形式です．リストから削除しますか？"))) return result;
        // Gone from the list and the file; no history, and the main view stays as it is.
        const StoreEdit edit{StoreEdit::Kind::Remove, index, line, {}};
        ApplyEdit(list, edit);
        const bool saved = Commit(state, dialogs, result, edit, ChangeKind::Delete);
        if (saved) result.refresh = result.reloaded;
        if (saved || result.reloaded) editor.selection.reset();
        return result;
    }
    editor.regEnabled = false;
    editor.editEnabled = editor.delEnabled = true;
    const char k = Column(line, 13);
    if (k >= '2' && k <= '5') {
        editor.hideReleases = ScheduleLine::IsHidden(line);
        editor.hideEnabled = true;
    }
    editor.loaded = LoadedLine{index, line};
    return result;
}

EditResult ChangeEntry(EntryEditor& editor, AppState& state, Dialogs& dialogs)
{
    if (!editor.editEnabled) return {};
    const auto at = LoadedIndex(editor, state.schedule, dialogs);
    if (!at || !EditorLineFits(editor, dialogs)) return {};
    // A hidden entry stays hidden; any other mark a hand edit left becomes a blank.
    return ReplaceLine(editor, state, dialogs, *at, ScheduleLine::IsHidden(state.schedule[*at]) ? '*' : ' ', ChangeKind::Change);
}

EditResult DeleteEntry(EntryEditor& editor, AppState& state, Dialogs& dialogs)
{
    EditResult result;
    if (!editor.delEnabled) return result;
    const auto at = LoadedIndex(editor, state.schedule, dialogs);
    if (!at) return result;
    if (auto refusal = HistorySettingUnknown(state)) {
        dialogs.Error(*refusal);
        return result;
    }
    const std::string line = state.schedule[*at];
    const StoreEdit edit{StoreEdit::Kind::Remove, *at, line, {}};
    ApplyEdit(state.schedule, edit);
    // With the history on, the line reaches it in the same step as the data
    // file loses it: both or neither.
    if (!Commit(state, dialogs, result, edit, ChangeKind::Delete, state.settings.SAVEHIS ? std::vector{line} : std::vector<std::string>{})) {
        if (result.reloaded) FollowReload(editor, state.schedule);
        return result;
    }
    editor.CancelInput();
    // The highlight stays where the line was (on the new last line after the
    // last one), so the keys go on from there.
    if (!state.schedule.empty()) editor.selection = std::min(*at, state.schedule.size() - 1);
    if (!HasHiddenLines(state.schedule)) {
        state.hiddenBlinkOn = false;
        result.blink = Blink::Off;
    }
    return result;
}

EditResult HideEntry(EntryEditor& editor, AppState& state, Dialogs& dialogs)
{
    if (!editor.hideEnabled || !editor.EditorComplete()) return {};
    const auto at = LoadedIndex(editor, state.schedule, dialogs);
    if (!at || !EditorLineFits(editor, dialogs)) return {};
    const bool hide = !ScheduleLine::IsHidden(state.schedule[*at]);
    EditResult result = ReplaceLine(editor, state, dialogs, *at, hide ? '*' : ' ', hide ? ChangeKind::Hide : ChangeKind::Release);
    if (result.saveFailed) return result;
    if (hide) {
        state.hiddenBlinkOn = true;
        result.blink = Blink::On;
    } else if (!HasHiddenLines(state.schedule)) {
        state.hiddenBlinkOn = false;
        result.blink = Blink::Off;
    }
    return result;
}

void FollowReload(EntryEditor& editor, const ScheduleList& list)
{
    editor.selection.reset();
    if (!editor.loaded) return;
    const size_t at = list.IndexOfFirst(editor.loaded->line);
    if (at == ScheduleList::npos) return;
    editor.loaded->index = at;
    editor.selection = at;
}

void SelectWithoutLoading(EntryEditor& editor, const ScheduleList& list, std::string_view line)
{
    editor.CancelInput();
    const size_t at = list.IndexOfFirst(line);
    if (at != ScheduleList::npos) editor.selection = at;
}

}  // namespace quendaris
