#pragma once
// Ending an entry from the main window: a displayed line is traced back to the
// stored line it stands for; a one-off entry is then deleted, a recurring one
// hidden. The terminal companion runs the same functions on a line of its view.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/eval/View.h"
#include "core/shell/AppState.h"
#include "core/store/ScheduleList.h"

namespace quendaris {

// The stored text the displayed line at `index` stands for: its header joined
// to the displayed text without the view's prefix. Empty when the line stands
// for no stored entry (a built-in event of the week view) or the index is out
// of range. The result is compared byte for byte, never trimmed or folded.
std::string TraceStoredLine(const std::vector<ViewRow>& rows, size_t index, ViewMode view);

// Whether "完了" may act on a displayed line: not on a built-in event of the
// day ("★★" at its start), an event of the calendar folder ("◆") nor on a
// period entry (its text holds "▼FROM▼").
bool CanComplete(std::string_view displayed);

// The same for a row of either view: never on an event of the calendar folder.
bool CanCompleteRow(const ViewRow& row);

// The line with "*" in column 9: hidden, shown in no view until released.
std::string MarkLineHidden(std::string_view line);

// Every hidden line, in list order, exactly as stored.
std::vector<std::string> HiddenLines(const ScheduleList& list);

enum class Completion { None, Deleted, Hidden };

struct CompleteResult {
    Completion done = Completion::None;
    size_t index = 0;                    // the stored line deleted or hidden
    std::optional<std::string> error;    // UTF-8, for the error box: nothing was changed
    std::optional<std::string> warning;  // UTF-8: done, but see CommitStore
    bool reloaded = false;               // the store took in another program's change (CommitResult)
};

// Completes the first stored line equal to `traced`: a Standard line (kind 1)
// is deleted, appended to the history file in the same step when SAVEHIS is
// on; any other kind is hidden and the blinking switched on. The data file is
// written at once. An empty or unmatched text changes nothing. When the files
// cannot take the change nothing is changed (done stays None) and the error
// says why; so it does while the settings file could not be read, since
// whether the history is on is then unknown.
CompleteResult CompleteEntry(AppState& state, std::string_view traced);

}  // namespace quendaris
