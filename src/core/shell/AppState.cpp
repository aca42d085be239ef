#include "core/shell/AppState.h"

#include <sys/stat.h>

#include <cerrno>

#include "core/common/Retry.h"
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

namespace {

// Whether the file is still the one read (or still missing), by a look at it.
bool StillAsRead(const std::string& path, const ReadResult& read)
{
    if (read.error || !read.stamp.taken) return false;
    struct stat st {};
    if (RetryEintr([&] { return stat(path.c_str(), &st); }) != 0) return errno == ENOENT && !read.exists;
    return read.exists && read.stamp.SameAs(st);
}

}  // namespace

std::optional<std::string> LoadSchedule(AppState& state) { return LoadSchedule(state, ReadScheduleFile(state.paths.data)); }

std::optional<std::string> LoadSchedule(AppState& state, ScheduleRead ahead)
{
    // Read for another path (the folder changed meanwhile), or read before the
    // folder was locked and changed since (a terminal command saved): read again.
    if (ahead.path != state.paths.data || !StillAsRead(ahead.path, ahead.read)) ahead = ReadScheduleFile(state.paths.data);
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
