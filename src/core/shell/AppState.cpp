#include "core/shell/AppState.h"

#include <sys/stat.h>

#include "core/store/DataFile.h"

namespace quendaris {

void PrepareStartup(AppState& state, std::chrono::year_month_day today, const std::string& folder)
{
    state.today = MakeToday(today);
    state.paths = MakeFilePaths(folder);
    struct stat st {};
    if (stat(state.paths.ini.c_str(), &st) == 0) LoadSettings(state.paths.ini, state.settings);
}

void FillBuiltInEvents(AppState& state)
{
    if (!state.settings.ONEVENT) state.builtIns = LoadBuiltInEvents(int(state.today.date.year()));
}

std::optional<std::string> LoadSchedule(AppState& state)
{
    auto read = ReadTextLines(state.paths.data);
    state.schedule.Assign(std::move(read.lines));
    state.dataReadError = read.error;
    return read.error;
}

std::optional<std::string> SaveSchedule(const AppState& state)
{
    if (state.dataReadError)
        return *state.dataReadError + "\nこのファイルを読み込めなかったため、上書きしないよう保存を取りやめました";
    return WriteTextLines(state.paths.data, state.schedule.Lines());
}

}  // namespace quendaris
