#pragma once
// Every change to the store reaches the data file through here: the change is
// made in memory, then written as a whole; when the file cannot take it, the
// store is put back, so what the windows show is always what the file holds.
// Lines leaving the store for the history file are appended in the same step,
// all or none, and only once the new data file is ready to replace the old.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/calendar/FolderSync.h"
#include "core/shell/AppState.h"
#include "core/store/ScheduleList.h"
#include "core/store/StoreEdit.h"

namespace quendaris {

struct CommitResult {
    bool saved = false;                  // the data file holds the change
    std::optional<std::string> error;    // UTF-8, for the error box: what failed, what the files hold, the system's reason
    std::optional<std::string> warning;  // UTF-8: saved, but something lesser went wrong
    // The data file had been changed by another program: the store took in
    // its new content (and the change was made again on it when saved).
    // Windows redraw the whole store then, not a row.
    bool reloaded = false;
};

struct CommitOptions {
    // The lines the change replaced and what they became, so their events in
    // the calendar folder keep their UID and file.
    std::vector<Rename> renames;
    // A pass over the calendar folder saves what it takes in: it writes the folder itself.
    bool fromCalendarPass = false;
};

// Writes the store, which already holds the change, to the data file. With
// historyLines, they are appended to the history file between preparing the
// new data file and putting it in place, and taken back when the data file
// could not be replaced. When the change is not saved, `takeBack` runs, so
// the store is again what the file holds. The first save of a day keeps the
// file as it was as the backup file first.
// When the data file is no longer what the store was read from (another
// program changed it), the store takes in the file's lines and `makeAgain`
// makes the change on them; when it cannot (false, or none given), nothing
// is saved and the error says why. The history lines must then still be
// those the change removes. With a calendar folder set, the change then goes
// into it in the same step; what the folder could not take is a warning (the
// change is saved, and the next pass carries it over).
CommitResult CommitStore(AppState& state, const std::vector<std::string>& historyLines, const std::function<void()>& takeBack,
                         const std::function<bool()>& makeAgain = {}, const CommitOptions& options = {});

// The renames an edit makes: a replaced line keeps its event.
std::vector<Rename> RenamesOf(const StoreEdit& edit);

// Makes the edit in the store and commits it; a failed commit takes it back.
// After a change from outside the edit is made again where its line stands
// now, and `edit` tells where that is.
CommitResult CommitEdit(AppState& state, StoreEdit& edit, const std::vector<std::string>& historyLines = {});
// The same for an edit already made in the store.
CommitResult CommitMadeEdit(AppState& state, StoreEdit& edit, const std::vector<std::string>& historyLines = {});

// The edit moved to where its line stands in the list now (it may have moved
// since): a changed or removed line is looked for by its bytes, at its own
// index first. Nothing when it is gone. An insertion keeps its index, within the list.
std::optional<StoreEdit> PlaceEdit(StoreEdit edit, const ScheduleList& list);

// The data file was changed by another program while nothing is being
// edited: the store takes in its lines. The recorded undo steps stay, since
// each finds its line by its bytes. Changed false when the file is as it was.
struct TakeInResult {
    bool changed = false;
    std::optional<std::string> error;  // "path: reason": it could not be read; the store stays
};
TakeInResult TakeInOutsideChange(AppState& state);

// Whether an entry may leave the store by a removal that keeps it in the
// history when asked to: not while the settings file that says whether to
// could not be read. The message (UTF-8) refusing it, or nothing.
std::optional<std::string> HistorySettingUnknown(const AppState& state);

// "Quendari.bak" beside the data file: the file as it was before the first save of a day.
std::string BackupPath(const FilePaths& paths);
// The day the backup belongs to: the clock's, whatever day the views are asked for.
std::chrono::year_month_day BackupDay(const AppState& state);

}  // namespace quendaris
