// The calendar folder on a large schedule, through the terminal companion:
// the first pass, which writes a file for every entry, and a pass with
// nothing changed, which must not read the files again (it compares each
// file's stamp, mtime and inode, with the last pass's, as vdirsyncer does).
// The pass is set beside `list` on the same schedule: goal at most ten times.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "core/shell/AppState.h"

using namespace quendaris;
using namespace std::chrono;
namespace fs = std::filesystem;

namespace quendaris::bench {
namespace {

constexpr size_t kEntries = 10'000;

void Run(const Config& cfg, const std::string& folder, Shared&)
{
    const size_t entries = cfg.quick ? kEntries / 5 : kEntries;
    const int runs = cfg.quick ? 3 : cfg.cliRuns;
    const std::vector<std::string> date = {"--date", "2024-05-08", "--time", "09:00"};
    const auto timed = [&](const std::string& dir, const std::vector<std::string>& command) -> std::optional<ChildRun> {
        std::vector<std::string> args = {"--dir", dir};
        args.insert(args.end(), date.begin(), date.end());
        args.insert(args.end(), command.begin(), command.end());
        return RunCli(cfg.cliPath, args);
    };

    // Each first pass on a folder of its own, so every one writes every file.
    std::vector<double> first, unchanged, list;
    std::string dir;
    const int firstRuns = cfg.quick ? 1 : 3;
    for (int run = 0; run < firstRuns; ++run) {
        dir = folder + "/first-" + std::to_string(run) + "/";
        fs::create_directories(dir);
        AppState state;
        if (auto error = PrepareWrittenStore(state, dir, 11, entries)) {
            std::printf("a) cannot write the data file: %s\n", error->c_str());
            return;
        }
        std::ofstream(dir + "Quendari.ini", std::ios::binary) << "[INIT]\r\nCALDIR=cal\r\n";
        const auto r = timed(dir, {"sync"});
        if (!r || (r->status != 0 && r->status != 1)) {
            std::printf("a) the first pass failed (status %d)\n", r ? r->status : -1);
            return;
        }
        first.push_back(r->wallMs);
    }
    size_t files = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir + "cal")) ++files;
    std::printf("a) the calendar folder over %zu entries (%zu files written; the rest are lines no calendar can hold)\n", entries,
                files);
    std::printf("   the first pass, a file for every entry: %.0f ms (median of %d, each on a fresh folder)\n", Median(first),
                firstRuns);

    for (int run = 0; run < runs; ++run) {
        const auto pass = timed(dir, {"sync"});
        const auto lines = timed(dir, {"list"});
        if (!pass || !lines) return;
        unchanged.push_back(pass->wallMs);
        list.push_back(lines->wallMs);
    }
    const double ratio = Median(unchanged) / std::max(Median(list), 0.001);
    std::printf("b) a pass with nothing changed %.1f ms, `list` on the same schedule %.1f ms: %.1f times (goal at most 10: %s)\n",
                Median(unchanged), Median(list), ratio, Verdict(ratio, 10.0001));
}

const RegisterTopic kTopic{{"calendar", 50, &Run}};

}  // namespace
}  // namespace quendaris::bench
