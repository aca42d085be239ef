// Crash safety of the other two writers: the settings file (one safe save per
// key) and the history file (appends), each killed at random moments.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "core/common/SafeSave.h"
#include "core/common/Sjis.h"
#include "core/settings/Settings.h"
#include "core/store/DataFile.h"
#include "core/store/History.h"

using namespace quendaris;
using namespace std::chrono;
namespace fs = std::filesystem;

namespace quendaris::bench {
namespace {

// Starts `loop` in a child, kills it after a random delay within windowUs,
// and waits for it. False when the child could not be started.
bool KillSoon(const std::function<void()>& loop, std::mt19937& rng, double windowUs)
{
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        DieWithParent(parent);
        for (;;) loop();
    }
    gChild = pid;
    usleep(useconds_t(std::uniform_real_distribution<double>(0.0, windowUs)(rng)));
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    gChild = 0;
    return true;
}

// Every line a settings file may hold after any number of interrupted saves
// of A and B: each key line from either file.
void KillSettingsSaves(const Config& cfg, const std::string& folder)
{
    const std::string path = folder + "/Quendari.ini";
    Settings a, b;
    b.GIRLTDY = 4;
    b.STARTWK = true;
    b.USEMESG = 2;
    b.FNTNAME = Sj("ＭＳ ゴシック");
    b.FNTSIZE = 14;
    b.PRINT[3] = "----";
    (void)SaveSettings(path, b);
    std::string bytes;
    ReadWhole(path, bytes);
    const auto linesB = SplitLines(bytes);
    fs::remove(path);
    (void)SaveSettings(path, a);
    ReadWhole(path, bytes);
    const auto linesA = SplitLines(bytes);
    std::set<std::string> allowed(linesA.begin(), linesA.end());
    allowed.insert(linesB.begin(), linesB.end());

    std::mt19937 rng(5);
    int lost = 0, broken = 0, mixedKeys = 0, done = 0;
    const auto start = steady_clock::now();
    for (; done < cfg.kills; ++done) {
        if (duration<double>(steady_clock::now() - start).count() > cfg.killBudgetS / 2) break;
        long n = 0;
        if (!KillSoon([&] { (void)SaveSettings(path, n++ % 2 ? a : b); }, rng, 30000)) break;
        if (!ReadWhole(path, bytes) || bytes.empty()) {
            ++lost;
            (void)SaveSettings(path, a);
            continue;
        }
        const auto lines = SplitLines(bytes);
        const bool wellFormed = lines.size() == linesA.size() &&
                                std::all_of(lines.begin(), lines.end(), [&](const std::string& l) { return allowed.count(l) > 0; });
        if (!wellFormed) {
            ++broken;
            (void)SaveSettings(path, a);
        } else if (lines != linesA && lines != linesB) {
            ++mixedKeys;
        }
        RemoveStaleSaveFiles(path);
    }
    std::printf("e) settings file: %d SIGKILLs at random moments (0-30 ms) into a loop of SaveSettings (%zu keys each)\n", done,
                linesA.size() - 1);
    std::printf("   %-38s %9d     (expected 0)\n", "file lost or empty", lost);
    std::printf("   %-38s %9d     (expected 0)\n", "file cut short or holding a broken line", broken);
    std::printf("   %-38s %9d     (expected 0: one save per press)\n", "some keys saved, others not yet", mixedKeys);
}

// History lines are "H<number> ... END"; a glued line holds more than one.
void KillHistoryAppends(const Config& cfg, const std::string& folder)
{
    const std::string path = folder + "/Quendari.his";
    auto lineOf = [](long n) { return "24/05/08 00 1 H" + std::to_string(n) + " " + std::string(size_t(n % 97), 'x') + " END"; };
    std::mt19937 rng(7);
    int lost = 0, glued = 0, fragments = 0, foreign = 0, done = 0;
    long next = 0;
    size_t sizeBefore = 0;
    std::string bytes;
    const auto start = steady_clock::now();
    for (; done < cfg.kills; ++done) {
        if (duration<double>(steady_clock::now() - start).count() > cfg.killBudgetS / 2) break;
        const long first = next;
        long n = first;
        if (!KillSoon([&] { (void)AppendToHistory(path, lineOf(n++)); }, rng, 3000)) break;
        // The child's count is lost with it: go on far above anything it wrote.
        next = first + 100000;
        // The next run of the program appends again after whatever the kill left.
        (void)AppendToHistory(path, lineOf(next++));
        ReadWhole(path, bytes);
        if (bytes.size() < sizeBefore) ++lost;
        sizeBefore = bytes.size();
    }
    for (const auto& line : SplitLines(bytes)) {
        const auto h = line.find(" H");
        const auto end = line.find(" END");
        if (line.find(" H", h + 1) != std::string::npos || (end != std::string::npos && end + 4 != line.size()))
            ++glued;
        else if (h == std::string::npos)
            ++foreign;
        else if (end == std::string::npos)
            ++fragments;
    }
    std::printf("f) history file: %d SIGKILLs at random moments (0-3 ms) into a loop of appends, each followed by one more append\n",
                done);
    std::printf("   %-38s %9d     (expected 0)\n", "file lost or shortened", lost);
    std::printf("   %-38s %9d     (expected 0)\n", "line glued to another", glued);
    std::printf("   %-38s %9d     (expected 0)\n", "line that is no history line", foreign);
    std::printf("   %-38s %9d     (an append cut by the kill, ended)\n", "cut lines", fragments);
}

void Run(const Config& cfg, const std::string& folder, Shared&)
{
    KillSettingsSaves(cfg, folder);
    std::fflush(stdout);
    KillHistoryAppends(cfg, folder);
}
const RegisterTopic kTopic{{"kill_writers", 91, &Run}};

}  // namespace
}  // namespace quendaris::bench
