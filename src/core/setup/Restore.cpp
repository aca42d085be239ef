#include "core/setup/Restore.h"

#include "core/common/Sjis.h"
#include "core/store/History.h"
#include "core/store/ScheduleLine.h"

namespace quendaris {
namespace {

// Whether the list holds the line, whatever the mark in column 9: a hidden
// entry is the same entry as its shown self, and two of it would be one too many.
bool HoldsWhateverTheMark(const ScheduleList& list, std::string_view line)
{
    constexpr size_t kMark = 8;
    if (line.size() <= kMark) return list.IndexOfFirst(line) != ScheduleList::npos;
    for (const auto& stored : list)
        if (stored.size() == line.size() && stored.compare(0, kMark, line.substr(0, kMark)) == 0 &&
            stored.compare(kMark + 1, std::string::npos, line.substr(kMark + 1)) == 0)
            return true;
    return false;
}

}  // namespace

HistoryEntries ReadHistoryNewestFirst(const std::string& historyPath)
{
    HistoryRead read = ReadHistory(historyPath);
    HistoryEntries result;
    result.exists = read.exists;
    result.error = std::move(read.error);
    result.entries.reserve(read.lines.size());
    size_t number = 0;
    for (auto it = read.lines.rbegin(); it != read.lines.rend(); ++it) {
        std::string text = ToUtf8(*it);
        result.entries.push_back({++number, std::move(*it), std::move(text)});
    }
    return result;
}

EditResult RestoreEntry(AppState& state, Dialogs& dialogs, const std::string& line)
{
    const auto stillStored = [&](const std::string& l) {
        if (!HoldsWhateverTheMark(state.schedule, l)) return false;
        dialogs.Inform(Sj("同じ予定がスケジュールに登録されているため、復元しません"));
        return true;
    };
    if (stillStored(line)) return {};
    EntryEditor editor(state.today.text);
    if (PutLineIntoEditor(editor, line) != LineLoad::Loaded) {
        dialogs.Inform(Sj("この行は予定として読み込めないため、復元できません"));
        return {};
    }
    // The editor stores a hidden entry's "*" and a blank for any other mark, as a change does.
    const bool hidden = ScheduleLine::IsHidden(line);
    const char mark = hidden ? '*' : ' ';
    // A hand-edited line the editor writes in its normal form is there too once that form is.
    if (stillStored(EditorLine(editor, mark))) return {};
    EditResult result = AddEditorLine(editor, state, dialogs, mark, ChangeKind::Restore);
    if (result.change == ListChange::Inserted && hidden) {
        state.hiddenBlinkOn = true;
        result.blink = Blink::On;
    }
    return result;
}

}  // namespace quendaris
