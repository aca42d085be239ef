#pragma once
// A pass between the schedule and the calendar folder (CALDIR), carried out:
// the table decides (core/calendar/FolderSync.h), this makes the changes.
// The schedule's changes are saved first, as one change of the data file
// (deleted lines into the history file when it is on); then the folder's
// files are written, each by a temporary file renamed over it; then the
// state file. A pass cut short anywhere is finished by the next one, which
// pairs what it finds by content: nothing is lost and nothing doubled.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/calendar/FolderSync.h"
#include "core/shell/AppState.h"

namespace quendaris {

enum class PassMode {
    Full,    // both ways: start-up, a new day, a change in the folder, quendaris-cli sync
    Push,    // after a change saved here: only what goes into the folder
    DryRun,  // decides and reports, writes nothing
};

struct PassEntry {
    enum class Way { ToFolder, FromFolder };
    enum class What { Added, Changed, Deleted, KeptBoth, LeftOut, ReadOnly, NotDeleted };
    Way way = Way::ToFolder;
    What what = What::Added;
    std::string text;    // UTF-8: the line, or the event's text
    std::string reason;  // UTF-8
};

struct PassReport {
    bool ran = false;                   // a calendar folder is set and the pass got under way
    std::optional<std::string> error;   // UTF-8: it could not run; nothing was changed
    std::vector<std::string> warnings;  // UTF-8: done, but something lesser failed
    std::vector<PassEntry> entries;     // what it did (or would do), each way
    std::vector<std::string> tell;      // CP932: what the window tells the user (conflicts, the guard)
    bool guard = false;                 // the folder was suddenly empty: nothing was deleted or written
    bool scheduleChanged = false;       // the schedule took changes: rebuild the views
    size_t conflicts = 0;
    size_t skipped = 0;                 // lines left out, events only shown, deletes held back

    bool Clean() const { return !error && !guard && conflicts == 0 && skipped == 0; }
};

// Whether the calendar folder is switched on.
bool CalendarFolderOn(const AppState& state);

// The calendar folder: CALDIR, a relative one taken from the data folder.
std::string CalendarFolderPath(const AppState& state);

// Told how far the folder's files are written (done of total), so a window
// can show progress during a long first pass.
using PassProgress = std::function<void(size_t done, size_t total)>;

// One pass. `renames`: the lines a change saved just now replaced, so their
// events keep their UID and file (Push only).
PassReport RunCalendarPass(AppState& state, PassMode mode, const std::vector<Rename>& renames = {},
                           const PassProgress& progress = {});

// Reads the events the last pass found the six kinds cannot hold and puts
// their days from today to eight days on (what the two views can show)
// into state.calendarRows; nothing when the folder is off.
void RefreshCalendarRows(AppState& state);

// The same events' days from `from` to `to` (both included), for a view of
// other days than today's week (the month overview); read afresh each call.
std::vector<CalendarRow> CalendarRowsBetween(const AppState& state, std::chrono::year_month_day from,
                                             std::chrono::year_month_day to);

// DTSTAMP for what is written now: the state's clock in UTC.
std::chrono::sys_seconds CalendarStamp(const AppState& state);

}  // namespace quendaris
