// Loading, saving and the two views over a large store.
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "core/common/SafeSave.h"
#include "core/common/Sjis.h"
#include "core/eval/TodayView.h"
#include "core/eval/WeekView.h"
#include "core/shell/AppState.h"
#include "core/eval/Clock.h"
#include "core/store/DataFile.h"
#include "core/store/ScheduleLine.h"

using namespace quendaris;
using namespace std::chrono;
namespace fs = std::filesystem;

namespace quendaris::bench {
namespace {

// The save time and the joined store text are written to the two out-parameters; if the data file
// cannot be written, both are left as they were.
void StoreAndViews(const Config& cfg, const std::string& folder, double& saveMs, std::string& bigContent)
{
    fs::create_directories(folder);
    AppState state;
    PrepareStartup(state, kToday, folder);
    // The built-in events are filled before the views, which take them through ViewInputs.
    FillBuiltInEvents(state);
    {
        // The maker lives only in this block, so it is gone before the loads are timed.
        LineMaker maker(1);
        if (auto error = WriteTextLines(state.paths.data, maker.Lines(cfg.storeLines))) {
            std::printf("a) cannot write the data file: %s\n", error->c_str());
            return;
        }
    }
    const auto size = fs::file_size(state.paths.data);
    std::printf("a) data file: %zu lines, %.1f MB, all six kinds\n", cfg.storeLines, MegaBytes(double(size)));

    const auto load = [&] {
        if (auto error = LoadSchedule(state)) std::printf("   load failed: %s\n", error->c_str());
    };
    // A file edited by hand may be in any order; one the program wrote is in list order.
    const double shuffledMs = MedianMs(cfg.storeRuns, load);
    Figure("load, lines in random order", shuffledMs, cfg.storeRuns, 100);
    // Each save rewrites the file in list order, so the load timed after it reads the program's
    // own order.
    saveMs = MedianMs(cfg.storeRuns, [&] {
        if (auto error = SaveSchedule(state)) std::printf("   save failed: %s\n", error->c_str());
    });
    Figure("save (safe save with fdatasync)", saveMs, cfg.storeRuns, 100);
    const double writtenMs = MedianMs(cfg.storeRuns, load);
    Figure("load, as the program writes it", writtenMs, cfg.storeRuns, 100);
    // The text handed on is the joined lines of the list as last loaded.
    bigContent = JoinLines(state.schedule.Lines());

    const FixedClock clock(MakeLocalTime(kToday, 9, 0));
    // An empty previous view, so both views are built without earlier rows.
    const std::vector<ViewRow> previous;
    const ViewInputs in{state.schedule, state.today, state.settings, state.builtIns, clock, previous};
    size_t todayRows = 0;
    size_t weekRows = 0;
    // Each count is the one from the last timed build; it only labels the figures.
    const double todayMs = MedianMs(cfg.viewRuns, [&] { todayRows = BuildTodayList(in).rows.size(); });
    const double weekMs = MedianMs(cfg.viewRuns, [&] { weekRows = BuildWeekList(in).rows.size(); });
    std::printf("b) views over %zu lines on %s\n", state.schedule.size(), state.today.text.c_str());
    Figure("BuildTodayList (" + std::to_string(todayRows) + " rows)", todayMs, cfg.viewRuns, 50);
    Figure("BuildWeekList (" + std::to_string(weekRows) + " rows)", weekMs, cfg.viewRuns, 50);
}


// The two results go into the shared fields saveMs and storeContent.
void Run(const Config& cfg, const std::string& folder, Shared& shared) { StoreAndViews(cfg, folder, shared.saveMs, shared.storeContent); }
const RegisterTopic kTopic{{"store", 10, &Run}};
}  // namespace
}  // namespace quendaris::bench
