// Removing many past entries at once, as the closing question's delete button
// and `quendaris-cli past --delete` do: one pass over the store, all removed
// lines appended to the history in one write and one flush, one safe save.
// For comparison, what one synced append per line would cost.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "core/shell/AppState.h"
#include "core/store/DataFile.h"
#include "core/store/History.h"
#include "core/mainwin/PastEntries.h"

using namespace quendaris;
using namespace std::chrono;
namespace fs = std::filesystem;

namespace quendaris::bench {
namespace {

void Run(const Config& cfg, const std::string& folder, Shared&)
{
    const size_t past = cfg.quick ? 5'000 : 50'000;
    const size_t kept = cfg.storeLines / 2;
    // One-off entries of the past year, then the mixed lines around today.
    std::vector<std::string> lines;
    lines.reserve(past + kept);
    for (size_t i = 0; i < past; ++i) {
        char date[16];
        std::snprintf(date, sizeof date, "23/%02zu/%02zu", i % 12 + 1, i % 28 + 1);
        lines.push_back(std::string(date) + " 00 1 past entry " + std::to_string(i));
    }
    LineMaker maker(11);
    for (size_t i = 0; i < kept; ++i) lines.push_back(maker.Next());

    std::printf("a) past --delete: %zu past one-off entries among %zu lines\n", past, lines.size());
    std::vector<double> without, with;
    for (int run = 0; run < cfg.storeRuns; ++run) {
        for (bool history : {false, true}) {
            AppState state;
            PrepareStartup(state, kToday, folder);
            state.settings.SAVEHIS = history;
            fs::remove(state.paths.history);
            fs::remove(state.paths.backup);
            if (auto error = WriteTextLines(state.paths.data, lines)) {
                std::printf("   cannot write the data file: %s\n", error->c_str());
                return;
            }
            if (LoadSchedule(state)) return;
            const auto start = steady_clock::now();
            const PastRemoval removal = DeletePastEntries(state);
            (history ? with : without).push_back(Milliseconds(steady_clock::now() - start));
            // The mixed lines hold a few past ones of their own.
            if (removal.error || removal.removed.size() < past) {
                std::printf("   removal failed: %s\n", removal.error ? removal.error->c_str() : "a wrong count");
                return;
            }
        }
    }
    Figure("remove them, history off", Median(without), cfg.storeRuns, 2000);
    Figure("remove them, history on (1 write, 1 flush)", Median(with), cfg.storeRuns, 2000);

    // One synced append per line, as removals used to write the history.
    const std::string path = folder + "/one-by-one.his";
    const int sample = 200;
    const double oneMs = MedianMs(3, [&] {
        fs::remove(path);
        for (int i = 0; i < sample; ++i) (void)AppendToHistory(path, lines[size_t(i)]);
    }) / sample;
    std::printf("   for comparison: one synced append per line %.2f ms, so %.0f ms for %zu lines (%.0fx the removal with history)\n", oneMs,
                oneMs * double(past), past, oneMs * double(past) / Median(with));
}

const RegisterTopic kTopic{{"past", 47, &Run}};

}  // namespace
}  // namespace quendaris::bench
