#include "core/shell/AppState.h"

#include "core/store/DataFile.h"
#include "core/store/HolidayFile.h"
#include "core/store/ScheduleList.h"

namespace quendaris {

void PrepareStartup(AppState& state, std::chrono::year_month_day today, const std::string& folder)
{
    state.today = MakeToday(today);
    state.paths = MakeFilePaths(folder);
    // Only a file that is not there means "no settings yet" (all defaults);
    // one that is there but cannot be looked at or read is an error the
    // deleting commands must know of.
    state.settingsReadError = LoadSettings(state.paths.ini, state.settings);
}

void FillBuiltInEvents(AppState& state)
{
    if (state.settings.ONEVENT) return;
    state.builtIns = LoadBuiltInEvents(int(state.today.date.year()));
    state.holidays = LoadHolidayCalendar(state.paths.folder);
}

void MoveToDay(AppState& state, std::chrono::year_month_day day)
{
    const bool otherYear = state.today.date.year() != day.year();
    state.today = MakeToday(day);
    // A table left empty at start (the events switched off then) stays empty for the run.
    if (otherYear && IsFilled(state.builtIns)) state.builtIns = LoadBuiltInEvents(int(day.year()));
}

ScheduleRead ReadScheduleFile(const std::string& dataPath)
{
    ScheduleRead result{dataPath, ReadTextLines(dataPath)};
    SortLines(result.read.lines);
    return result;
}

std::optional<std::string> LoadSchedule(AppState& state) { return LoadSchedule(state, ReadScheduleFile(state.paths.data)); }

std::optional<std::string> LoadSchedule(AppState& state, ScheduleRead ahead)
{
    // Read for another path (the folder changed meanwhile): read again.
    if (ahead.path != state.paths.data) ahead = ReadScheduleFile(state.paths.data);
    ReadResult& read = ahead.read;
    // Sorted where they were read; checking the order again would walk a large file once more.
    state.schedule.AssignSorted(std::move(read.lines));
    state.undo.Clear();
    state.dataReadError = read.error;
    // A file that could not be read has nothing to compare with later.
    state.dataStamp = read.error ? FileStamp{} : read.stamp;
    return read.error;
}

}  // namespace quendaris
