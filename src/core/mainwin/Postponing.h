#pragma once
// Moving a one-off entry one to seven days later from the main window. The
// terminal companion runs the same functions on a line of its view.
#include <optional>
#include <string>
#include <string_view>

#include "core/shell/AppState.h"
#include "core/store/ScheduleList.h"

namespace quendaris {

// The entry chosen for postponing: the stored line and where it stood when chosen.
struct PostponeTarget {
    std::string line;
    size_t index = 0;
};

// The first stored line equal to `traced`, when it is a Standard entry (kind 1).
std::optional<PostponeTarget> FindPostponeTarget(const ScheduleList& list, std::string_view traced);

// The line with its date `days` days later and everything from column 9 on
// unchanged. The stored two-digit year is read by the year window (90-99 ->
// 19xx, 00-89 -> 20xx) and written back as two digits, so 99/12/31 + 1 is
// 00/01/01 and 89/12/31 + 1 is 90/01/01. Nothing when the date is no real day.
std::optional<std::string> MoveDate(std::string_view line, int days);

struct PostponeResult {
    bool changed = false;                // the line was moved and saved
    size_t index = 0;                    // where the moved line stands in the store
    std::optional<std::string> error;    // UTF-8: the data file could not take it; nothing changed
    std::optional<std::string> warning;  // UTF-8: moved, but see CommitStore
    bool reloaded = false;               // the store took in another program's change (CommitResult)
};

// Moves the target 1 to 7 days later in place (the store is not re-sorted)
// and writes the data file; when that fails the line stays where it was. The store may have changed since the target was
// chosen: the line at the target's index must still be the target's line,
// else the first equal Standard line is moved, and with none nothing is.
// A different entry is never overwritten.
PostponeResult PostponeEntry(AppState& state, const PostponeTarget& target, int days);

}  // namespace quendaris
