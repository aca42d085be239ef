#include "core/store/PastEntries.h"

#include <chrono>

#include "core/common/Sjis.h"
#include "core/store/History.h"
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

std::vector<std::string> ExtractPastEntries(ScheduleList& schedule, const Today& today,
                                            const std::function<bool(const std::string&)>& beforeRemoving)
{
    // The removal uses the very test the question used, so it takes exactly
    // the lines the user was shown: a hand-edited recurring line that happens
    // to hold a real date is never removed unseen.
    std::vector<std::string> removed;
    size_t i = 0;
    while (i < schedule.size()) {
        if (!IsPastEntry(schedule[i], today)) {
            ++i;
            continue;
        }
        if (beforeRemoving && !beforeRemoving(schedule[i])) break;
        removed.push_back(schedule[i]);
        schedule.RemoveAt(i);  // the next line moved into place i
    }
    return removed;
}

PastRemoval DeletePastEntries(AppState& state)
{
    PastRemoval result;
    std::optional<std::string> historyError;
    auto copyToHistory = [&](const std::string& line) {
        if (!state.settings.SAVEHIS) return true;
        historyError = AppendToHistory(state.paths.history, line);
        return !historyError;
    };
    result.removed = ExtractPastEntries(state.schedule, state.today, copyToHistory);
    if (historyError) {
        result.error = historyError;
        return result;
    }
    if (!result.removed.empty()) result.error = SaveSchedule(state);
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
    return true;
}

}  // namespace quendaris
