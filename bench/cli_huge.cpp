// The terminal companion on a very large file, written by the program and shuffled.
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
#include "core/shell/Clock.h"
#include "core/store/DataFile.h"
#include "core/store/ScheduleLine.h"

using namespace quendaris;
using namespace std::chrono;
namespace fs = std::filesystem;

namespace quendaris::bench {
namespace {

void CliOnHugeFile(const Config& cfg, const std::string& folder, bool written)
{
    if (cfg.cliPath.empty() || access(cfg.cliPath.c_str(), X_OK) != 0) {
        std::printf("c) skipped: no quendaris-cli at '%s' (pass its path as an argument)\n", cfg.cliPath.c_str());
        return;
    }
    fs::create_directories(folder);
    std::vector<std::string> lines = LineMaker(2).Lines(cfg.cliLines);
    if (!written) {
        if (auto error = WriteTextLines(folder + "/Quendari.dat", lines)) {
            std::printf("c) cannot write the data file: %s\n", error->c_str());
            return;
        }
    } else {
        // The order the program keeps and writes its list in.
        ScheduleList list;
        list.Assign(std::move(lines));
        if (auto error = WriteTextLines(folder + "/Quendari.dat", list.Lines())) {
            std::printf("c) cannot write the data file: %s\n", error->c_str());
            return;
        }
    }
    const auto size = fs::file_size(folder + "/Quendari.dat");
    std::vector<double> wall;
    std::vector<double> peak;
    int status = 0;
    for (int i = 0; i < cfg.cliRuns; ++i) {
        auto run = RunCli(cfg.cliPath, {"--dir", folder, "--date", "2024-05-08", "today"});
        if (!run) {
            std::printf("c) cannot run %s\n", cfg.cliPath.c_str());
            return;
        }
        wall.push_back(run->wallMs);
        peak.push_back(run->peakMb);
        status = run->status;
    }
    const double wallMs = Median(wall);
    const double peakMb = *std::max_element(peak.begin(), peak.end());
    std::printf("c) quendaris-cli today on %zu lines (%.1f MB, %s), %s\n", cfg.cliLines, MegaBytes(double(size)),
                written ? "as the program writes it" : "lines in random order",
                WIFEXITED(status) ? ("exit status " + std::to_string(WEXITSTATUS(status))).c_str()
                                  : ("killed by signal " + std::to_string(WTERMSIG(status))).c_str());
    std::printf("   %-38s %9.1f ms  (median of %d; target < 1000 ms: %s)\n", "wall time", wallMs, cfg.cliRuns,
                Verdict(wallMs, 1000));
    std::printf("   %-38s %9.1f MB  (largest of %d; target < 300 MB: %s)\n", "peak memory (ru_maxrss)", peakMb,
                cfg.cliRuns, Verdict(peakMb, 300));
}


void Run(const Config& cfg, const std::string& folder, Shared&)
{
    CliOnHugeFile(cfg, folder + "/written", true);
    fs::remove_all(folder + "/written");
    CliOnHugeFile(cfg, folder + "/shuffled", false);
}
const RegisterTopic kTopic{{"cli", 30, &Run}};
}  // namespace
}  // namespace quendaris::bench
