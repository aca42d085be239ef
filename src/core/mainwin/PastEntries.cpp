#include "core/mainwin/PastEntries.h"

#include <algorithm>
#include <chrono>
#include <string_view>
#include <unordered_map>

#include "core/common/Sjis.h"
#include "core/shell/StoreCommit.h"
#include "core/store/ScheduleLine.h"

namespace quendaris {

bool IsPastEntry(std::string_view line, const Today& today)
{
    // Only one-off entries and periods carry a real date; the kind is read
    // as a number, and a line where that fails is passed over rather than
    // blocking the close until someone mends the file by hand.
    const char kind = Column(line, 13);
    if (kind != '1' && kind != '6') return false;
    const auto date = ReadStoredDate(ScheduleLine::DateKey(line));
    return date && std::chrono::sys_days{*date} < std::chrono::sys_days{today.date};
}

std::vector<std::string> CountPastEntries(const ScheduleList& schedule, const Today& today)
{
    std::vector<std::string> past;
    for (const auto& line : schedule)
        if (IsPastEntry(line, today)) past.push_back(line);
    return past;
}

std::vector<std::string> ExtractPastEntries(ScheduleList& schedule, const Today& today)
{
    // The removal uses the very test the question used, so it takes exactly
    // the lines the user was shown: a hand-edited recurring line that happens
    // to hold a real date is never removed unseen. One pass: the lines that
    // stay keep their order, as a walk removing one line at a time leaves them.
    std::vector<std::string> removed;
    std::vector<std::string> kept;
    kept.reserve(schedule.size());
    for (const auto& line : schedule) (IsPastEntry(line, today) ? removed : kept).push_back(line);
    if (!removed.empty()) schedule.SetLines(std::move(kept));
    return removed;
}

namespace {

// Takes each of the lines out once (the first equal one), in one pass; false,
// with the list unchanged, when one of them is not there.
bool RemoveEach(ScheduleList& list, const std::vector<std::string>& lines)
{
    std::unordered_map<std::string_view, size_t> wanted;
    for (const auto& line : lines) ++wanted[line];
    std::vector<std::string> kept;
    kept.reserve(list.size());
    size_t found = 0;
    for (const auto& line : list) {
        const auto it = wanted.find(line);
        if (it != wanted.end() && it->second > 0) {
            --it->second;
            ++found;
        } else {
            kept.push_back(line);
        }
    }
    if (found != lines.size()) return false;
    list.SetLines(std::move(kept));
    return true;
}

}  // namespace

PastRemoval DeletePastEntries(AppState& state)
{
    PastRemoval result;
    const auto past = [&](const std::string& line) { return IsPastEntry(line, state.today); };
    if (std::none_of(state.schedule.begin(), state.schedule.end(), past)) return result;
    if (auto refusal = HistorySettingUnknown(state)) {
        result.error = refusal;
        return result;
    }
    std::vector<std::string> before = state.schedule.Lines();
    result.removed = ExtractPastEntries(state.schedule, state.today);
    // All the lines reach the history in one write, in the same step as the
    // data file loses them: all or none, however many they are.
    const CommitResult commit = CommitStore(
        state, state.settings.SAVEHIS ? result.removed : std::vector<std::string>{}, [&] { state.schedule.SetLines(std::move(before)); },
        // On lines another program changed meanwhile: exactly the lines shown, when all are still there.
        [&] { return RemoveEach(state.schedule, result.removed); });
    result.reloaded = commit.reloaded;
    if (!commit.saved) {
        result.removed.clear();
        result.error = commit.error;
        return result;
    }
    result.warning = commit.warning;
    // The store changed as a whole; the steps recorded before no longer fit it.
    state.undo.Clear();
    return result;
}

std::string PastEntriesQuestion(size_t count)
{
    return Sj("古い予定が ") + std::to_string(count) + Sj(" 件残っています．削除しますか？");
}

bool CheckPastEntries(AppState& state, Dialogs& dialogs, const AskPastEntries& ask)
{
    const std::vector<std::string> past = CountPastEntries(state.schedule, state.today);
    if (past.empty()) return true;
    if (!state.settings.CLNAUTO) {
        const PastEntriesChoice choice = ask(past, PastEntriesQuestion(past.size()));
        if (choice == PastEntriesChoice::Keep) return true;
        if (choice != PastEntriesChoice::Delete) return false;
    }
    const PastRemoval removal = DeletePastEntries(state);
    if (removal.error) {
        dialogs.Error(*removal.error);
        return false;
    }
    if (removal.warning) dialogs.Warning(*removal.warning);
    return true;
}

}  // namespace quendaris
