// Crash safety: killing the safe save at random moments.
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

// Forks a child that loops safe saves of the two contents, one after the other, and SIGKILLs it
// after a random delay. It then sorts what the file holds into lost, mixed, old or new, and counts
// the temporary files left before and after RemoveStaleSaveFiles.
void KillDuringSaves(const Config& cfg, const std::string& folder, const std::string& contentA, double saveMs)
{
    fs::create_directories(folder);
    const std::string path = folder + "/Quendari.dat";
    // A second content of another size and order, so a file made of parts of
    // both, or cut short, equals neither.
    std::vector<std::string> lines = SplitLines(contentA);
    std::reverse(lines.begin(), lines.end());
    // For example, 1000 lines reversed keep 900, so contentB is shorter than contentA as well as
    // differently ordered.
    lines.resize(lines.size() * 9 / 10);
    const std::string contentB = JoinLines(lines);
    // The file must hold a known content before the first kill, so that `before` is true from the
    // first round.
    if (auto error = SafeSave(path, contentA)) {
        std::printf("d) cannot write: %s\n", error->c_str());
        return;
    }

    // The child counts its finished saves here, so we know whether a kill cut into the first one.
    auto* finished = static_cast<std::atomic<long>*>(
        mmap(nullptr, sizeof(std::atomic<long>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
    if (finished == MAP_FAILED) {
        std::printf("d) mmap failed\n");
        return;
    }

    // Kill anywhere within the first two or three saves: during the write, the
    // fdatasync, the rename and the folder sync.
    const double windowUs = std::clamp(saveMs * 2.5 * 1000.0, 2000.0, 80000.0);
    std::mt19937 rng(3);
    // The window is the mean save time times 2.5, held between 2 and 80 ms: a 10 ms save gives
    // delays up to 25000 us. The fixed seed repeats the same delays on every run.
    std::uniform_real_distribution<double> delay(0.0, windowUs);

    int lost = 0, mixed = 0, keptOld = 0, tookNew = 0, firstSaveCut = 0, tempsLeft = 0, tempsKept = 0;
    const std::string prefix = SaveTempPrefix("Quendari.dat");
    const auto start = steady_clock::now();
    // Tracks which content the file holds now; the child's first save writes the other one.
    const std::string* current = &contentA;
    std::string after;
    after.reserve(contentA.size() + contentB.size());
    int done = 0;
    for (; done < cfg.kills; ++done) {
        // When the time budget runs out, `done` stays below cfg.kills and the report says so.
        if (duration<double>(steady_clock::now() - start).count() > cfg.killBudgetS) break;
        const std::string& before = *current;
        const std::string& next = current == &contentA ? contentB : contentA;
        // Reset before each fork, so a zero after the kill means no save in this child completed.
        finished->store(0);
        // Read before the fork, so the child gets the real parent's id to pass to DieWithParent.
        const pid_t parent = getpid();
        const pid_t pid = fork();
        if (pid < 0) {
            std::printf("d) fork failed\n");
            break;
        }
        // The child never leaves this loop: even counts write `next`, odd counts write `before`,
        // until the kill.
        if (pid == 0) {
            DieWithParent(parent);
            for (long n = 0;; ++n) {
                (void)SafeSave(path, n % 2 == 0 ? next : before);
                finished->fetch_add(1);
            }
        }
        // Lets the interrupt handler in main stop this child if the bench is interrupted during
        // the delay.
        gChild = pid;
        usleep(useconds_t(delay(rng)));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        gChild = 0;
        // No finished save means the kill fell inside the first save, where only the old content
        // may remain.
        if (finished->load() == 0) ++firstSaveCut;

        const bool exists = ReadWhole(path, after);
        if (!exists || after.empty())
            ++lost;
        else if (after != contentA && after != contentB)
            ++mixed;
        else if (after == before)
            ++keptOld;
        else
            ++tookNew;
        // A lost or mixed file counts as contentA here, which matches the restore below.
        current = after == contentB ? &contentB : &contentA;

        auto countTemps = [&] {
            int n = 0;
            for (const auto& entry : fs::directory_iterator(folder))
                if (entry.path().filename().string().rfind(prefix, 0) == 0) ++n;
            return n;
        };
        // Counted before the cleanup, so this figure shows what kills leave and the next one shows
        // what cleanup misses.
        tempsLeft += countTemps();
        RemoveStaleSaveFiles(path);
        tempsKept += countTemps();
        // A damaged file is rewritten as contentA so the next round starts from a known content.
        if (!exists || after.empty() || (after != contentA && after != contentB)) (void)SafeSave(path, contentA);
    }
    munmap(finished, sizeof(std::atomic<long>));
    std::printf("d) crash safety: %d SIGKILLs at random moments (0-%.0f ms) into a loop of safe saves of %.1f MB, %.1f s%s\n",
                done, windowUs / 1000.0, MegaBytes(double(contentA.size())), Milliseconds(steady_clock::now() - start) / 1000.0,
                done < cfg.kills ? " (time budget reached)" : "");
    std::printf("   %-38s %9d     (expected 0)\n", "file lost or empty", lost);
    std::printf("   %-38s %9d     (expected 0)\n", "file mixed or cut short", mixed);
    std::printf("   %-38s %9d / %d\n", "old content kept / new content", keptOld, tookNew);
    std::printf("   %-38s %9d\n", "kills inside the first save", firstSaveCut);
    std::printf("   %-38s %9d\n", "temporary files left by kills", tempsLeft);
    std::printf("   %-38s %9d     (expected 0)\n", "left after RemoveStaleSaveFiles", tempsKept);
}


void Run(const Config& cfg, const std::string& folder, Shared& shared)
{
    // The content to save comes from an earlier topic through `shared`; when it is empty, this
    // topic has nothing to write.
    if (shared.storeContent.empty()) {
        std::printf("d) skipped: needs the store topic first\n");
        return;
    }
    KillDuringSaves(cfg, folder, shared.storeContent, shared.saveMs);
}
// Registered as "kill", the name --only selects and the name of its folder under the temporary
// one.
const RegisterTopic kTopic{{"kill", 90, &Run}};
}  // namespace
}  // namespace quendaris::bench
