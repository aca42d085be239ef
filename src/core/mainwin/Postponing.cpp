/*
 * Finds the stored Standard line that a displayed line traces to, moves its date a few days later
 * and commits that one-line replacement to the store. FindPostponeTarget records the line and its
 * index at the time it is chosen. PostponeEntry later checks that pair against the current store,
 * since the store may have changed in the meantime. It records the edit for undo only after the
 * data file has taken it. MoveDate rebuilds the line from a new date key followed by its bytes
 * from column 9 on.
 */
#include "core/mainwin/Postponing.h"

#include <chrono>

#include "core/common/Bytes.h"
#include "core/store/ScheduleLine.h"
#include "core/shell/StoreCommit.h"

namespace quendaris {

std::optional<PostponeTarget> FindPostponeTarget(const ScheduleList& list, std::string_view traced)
{
    if (traced.empty()) return std::nullopt;
    const size_t at = list.IndexOfFirst(traced);
    // A kind digit other than exactly "1" gives nothing, so periods and recurring lines are never
    // offered for postponing.
    if (at == ScheduleList::npos || ScheduleLine::KindDigit(list[at]) != "1") return std::nullopt;
    return PostponeTarget{list[at], at};
}

std::optional<std::string> MoveDate(std::string_view line, int days)
{
    const auto date = ReadStoredDate(ScheduleLine::DateKey(line));
    if (!date || line.size() < 8) return std::nullopt;
    const std::chrono::year_month_day moved{std::chrono::sys_days{*date} + std::chrono::days{days}};
    // "yyyy/mm/dd" without its century is the new DateKey.
    return DateText(moved).substr(2) + std::string(ColumnsFrom(line, 9));
}

PostponeResult PostponeEntry(AppState& state, const PostponeTarget& target, int days)
{
    PostponeResult result;
    // An out-of-range day count returns the empty result: changed stays false and no error is set.
    if (days < 1 || days > 7 || ScheduleLine::KindDigit(target.line) != "1") return result;
    ScheduleList& list = state.schedule;
    size_t at = target.index;
    // The index is trusted only while it still holds the very same bytes.
    if (at >= list.size() || list[at] != target.line) {
        const auto found = FindPostponeTarget(list, target.line);
        if (!found) return result;
        at = found->index;
    }
    auto moved = MoveDate(list[at], days);
    if (!moved) return result;
    StoreEdit edit{StoreEdit::Kind::Replace, at, list[at], std::move(*moved)};
    const CommitResult commit = CommitEdit(state, edit);
    result.index = edit.index;
    result.reloaded = commit.reloaded;
    if (!commit.saved) {
        result.error = commit.error;
        return result;
    }
    // The undo entry is recorded only after a successful save, so undo never replays an edit the
    // file lacks.
    state.undo.Record(edit, ChangeKind::Postpone);
    result.changed = true;
    result.warning = commit.warning;
    return result;
}

}  // namespace quendaris
