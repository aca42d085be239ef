// Both views over random lines on a random day with random switches. The
// first two bytes choose the day (from 1990-01-01), the third the switches,
// the rest is the data file. Read in the file's order, as the terminal
// companion reads it, the file must give the views the loaded store gives.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/eval/Today.h"
#include "core/eval/TodayView.h"
#include "core/eval/WeekView.h"
#include "core/settings/Settings.h"
#include "core/eval/Clock.h"
#include "core/store/BuiltInEvents.h"
#include "core/store/DataFile.h"
#include "core/store/FileLines.h"

using namespace quendaris;
using namespace std::chrono;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3) return 0;
    const year_month_day day{sys_days{year{1990} / 1 / 1} + days{data[0] | (data[1] << 8)}};
    Settings settings;
    settings.STARTWK = data[2] & 1;
    settings.ONEVENT = data[2] & 2;
    settings.GIRLTDY = (data[2] >> 2) & 7;
    settings.BRTHDAY = (data[2] & 32) ? "90/2/29" : "";
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 3, size - 3);
    ScheduleList schedule;
    schedule.Assign(SplitLines(bytes));
    const FileLines file(bytes);
    const Today today = MakeToday(day);
    const BuiltInEvents builtIns = LoadBuiltInEvents(int(day.year()));
    const FixedClock clock(MakeLocalTime(day, data[2] % 24));
    const std::vector<ViewRow> previous;
    const ViewInputs in{schedule, today, settings, builtIns, clock, previous};
    const ViewInputs fileIn{file, today, settings, builtIns, clock, previous};
    for (auto build : {BuildTodayList, BuildWeekList}) {
        const ViewResult view = build(in);
        for (const auto& row : view.rows)
            if (row.head.size() > 14) __builtin_trap();
        if (!(build(fileIn) == view)) __builtin_trap();
    }
    return 0;
}
