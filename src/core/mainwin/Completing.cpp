#include "core/mainwin/Completing.h"

#include "core/common/Bytes.h"
#include "core/common/Sjis.h"
#include "core/shell/StoreCommit.h"
#include "core/store/ScheduleLine.h"

namespace quendaris {
namespace {

// The bytes before the Body in an advance notice ("[後" + days + "日] ") and
// in a week line ("[yyyy/mm/dd" + weekday + "曜]◇ ").
constexpr size_t kNoticePrefix = 9;
constexpr size_t kWeekPrefix = 19;

}  // namespace

std::string TraceStoredLine(const std::vector<ViewRow>& rows, size_t index, ViewMode view)
{
    if (index >= rows.size()) return {};
    const std::string& head = rows[index].head;
    const std::string_view text = rows[index].text;
    if (head == CalendarHead()) return {};  // an event of the calendar folder
    if (view == ViewMode::Today) {
        static const std::string notice = Sj("[後");
        if (text.starts_with(notice)) return head + std::string(ColumnsFrom(text, kNoticePrefix + 1));
        return head + std::string(text);
    }
    static const std::string standard = Sj("]◇ ");
    static const std::string recurring = Sj("]◎ ");
    const std::string_view mark = Columns(text, 16, kWeekPrefix);
    if (mark == standard || mark == recurring) return head + std::string(ColumnsFrom(text, kWeekPrefix + 1));
    return {};
}

bool CanComplete(std::string_view displayed)
{
    static const std::string builtIn = Sj("★★");
    static const std::string period = Sj("▼FROM▼");
    return !displayed.starts_with(builtIn) && !displayed.starts_with(CalendarMark()) &&
           FindOnBoundary(displayed, period) == std::string_view::npos;
}

bool CanCompleteRow(const ViewRow& row) { return row.head != CalendarHead() && CanComplete(row.text); }

std::string MarkLineHidden(std::string_view line)
{
    return std::string(Columns(line, 1, 8)) + "*" + std::string(ColumnsFrom(line, 10));
}

std::vector<std::string> HiddenLines(const ScheduleList& list)
{
    std::vector<std::string> hidden;
    for (const auto& line : list)
        if (ScheduleLine::IsHidden(line)) hidden.push_back(line);
    return hidden;
}

CompleteResult CompleteEntry(AppState& state, std::string_view traced)
{
    CompleteResult result;
    // An empty trace must not meet an empty line a hand edit left in the file.
    if (traced.empty()) return result;
    const size_t at = state.schedule.IndexOfFirst(traced);
    if (at == ScheduleList::npos) return result;
    const std::string line = state.schedule[at];
    const bool remove = ScheduleLine::KindDigit(line) == "1";
    if (remove) {
        if (auto refusal = HistorySettingUnknown(state)) {
            result.error = refusal;
            return result;
        }
    }
    StoreEdit edit = remove ? StoreEdit{StoreEdit::Kind::Remove, at, line, {}}
                            : StoreEdit{StoreEdit::Kind::Replace, at, line, MarkLineHidden(line)};
    // A deleted line reaches the history in the same step as it leaves the data file.
    const CommitResult commit =
        CommitEdit(state, edit, remove && state.settings.SAVEHIS ? std::vector{line} : std::vector<std::string>{});
    result.reloaded = commit.reloaded;
    if (!commit.saved) {
        result.error = commit.error;
        return result;
    }
    if (!remove) state.hiddenBlinkOn = true;
    state.undo.Record(edit, ChangeKind::Complete);
    result.done = remove ? Completion::Deleted : Completion::Hidden;
    result.index = edit.index;
    result.warning = commit.warning;
    return result;
}

}  // namespace quendaris
