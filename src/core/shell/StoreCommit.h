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
// file as it was as the backup file first. With a calendar folder set, the
// change then goes into it in the same step; what the folder could not take
// is a warning (the change is saved, and the next pass carries it over).
CommitResult CommitStore(AppState& state, const std::vector<std::string>& historyLines, const std::function<void()>& takeBack,
                         const CommitOptions& options = {});

// The renames an edit makes: a replaced line keeps its event.
std::vector<Rename> RenamesOf(const StoreEdit& edit);

// Makes the edit in the store and commits it; a failed commit takes it back.
CommitResult CommitEdit(AppState& state, const StoreEdit& edit, const std::vector<std::string>& historyLines = {});

// Whether an entry may leave the store by a removal that keeps it in the
// history when asked to: not while the settings file that says whether to
// could not be read. The message (UTF-8) refusing it, or nothing.
std::optional<std::string> HistorySettingUnknown(const AppState& state);

// "Quendari.bak" beside the data file: the file as it was before the first save of a day.
std::string BackupPath(const FilePaths& paths);

}  // namespace quendaris
