#pragma once
// The program-wide values every window shares: settings, start-up values,
// the store and the few flags. One object, owned by the process entry.
#include <optional>
#include <string>

#include "core/common/FileStamp.h"
#include "core/eval/CalendarRows.h"
#include "core/eval/Clock.h"
#include "core/eval/Today.h"
#include "core/settings/Settings.h"
#include "core/shell/ProgramFolder.h"
#include "core/store/BuiltInEvents.h"
#include "core/store/DataFile.h"
#include "core/store/Holidays.h"
#include "core/store/ScheduleList.h"
#include "core/store/UndoHistory.h"

namespace quendaris {

struct AppState {
    FilePaths paths;
    Settings settings;  // defaults until the settings file is read
    Today today;
    ScheduleList schedule;
    UndoHistory undo;  // the changes of this session, shared by both windows
    BuiltInEvents builtIns {};
    HolidayCalendar holidays;  // the law's holidays, the list file's years in place of the computed ones
    // The clock that stamps what is written into the calendar folder.
    const Clock* clock = nullptr;
    // The days of the calendar folder's events the six kinds cannot hold,
    // from today to eight days on (see RefreshCalendarRows).
    std::vector<CalendarRow> calendarRows;
    bool firstActivation = true;
    bool hiddenBlinkOn = false;
    // Set when the data file exists but could not be read: the store then
    // lacks the user's entries, so no save may replace that file.
    std::optional<std::string> dataReadError;
    // Set when the settings file exists but could not be read: the settings
    // are then defaults, and whether a deleted entry goes to the history is
    // not known, so no entry may be deleted.
    std::optional<std::string> settingsReadError;
    // The data file as it was read or last saved: before every save, and
    // when it is seen to change, another program's change is taken in.
    FileStamp dataStamp;
    // How often the store took in such a change, for windows that keep rows of their own.
    unsigned takenIn = 0;
    // The clock's day when `today` is another (the terminal's --date): the
    // daily backup belongs to the real day, as the file times it compares do.
    std::optional<std::chrono::year_month_day> clockDay;
};

// Start-up values from the clock's date, the three paths in the given folder,
// and the settings file when it exists. Leaves the store alone.
void PrepareStartup(AppState& state, std::chrono::year_month_day today, const std::string& folder);

// Fills the built-in events unless they are switched off, and reads the
// holiday list file beside the program for the law's holidays.
void FillBuiltInEvents(AppState& state);

// The date changed while the program runs (midnight, a wake from sleep, the
// clock set): the day and its tags move to it, and a table of built-in events
// in use is filled again for a new year, whose movable rows differ.
void MoveToDay(AppState& state, std::chrono::year_month_day day);

// Loads the data file into the store (sorted); an absent file gives an empty
// store. Returns the system's error text when the file exists but cannot be read.
std::optional<std::string> LoadSchedule(AppState& state);

// The same in two steps, so the window can read the file on another thread
// while it builds itself: the file's lines put in list order (touches no
// state), then taken in as LoadSchedule would.
struct ScheduleRead {
    std::string path;  // the file that was read
    ReadResult read;   // its lines in list order (SortLines)
};
ScheduleRead ReadScheduleFile(const std::string& dataPath);
std::optional<std::string> LoadSchedule(AppState& state, ScheduleRead read);

// Writes the whole store to the data file (see CommitStore); the error text
// on failure. Refuses (with the reason) while the data file that exists could not be read.
std::optional<std::string> SaveSchedule(AppState& state);

}  // namespace quendaris
