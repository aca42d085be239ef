// The main window's edits on a large store, without the window: selecting a
// line, completing (deleting or hiding) and postponing one entry, each with
// its safe save and what the view does after it: completing takes out the
// one displayed line, postponing rebuilds today's view.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "core/eval/TodayView.h"
#include "core/mainwin/Completing.h"
#include "core/mainwin/Postponing.h"
#include "core/shell/AppState.h"
#include "core/eval/Clock.h"
#include "core/store/DataFile.h"
#include "core/store/ScheduleLine.h"

using namespace quendaris;
using namespace std::chrono;
namespace fs = std::filesystem;

namespace quendaris::bench {
namespace {

void Run(const Config& cfg, const std::string& folder, Shared&)
{
    AppState state;
    if (auto error = PrepareWrittenStore(state, folder, 7, cfg.storeLines)) {
        std::printf("a) cannot write the data file: %s\n", error->c_str());
        return;
    }
    if (auto error = LoadSchedule(state)) {
        std::printf("a) cannot load the data file: %s\n", error->c_str());
        return;
    }
    std::printf("a) main window's edits over %zu lines (%.1f MB), without the window\n", state.schedule.size(),
                MegaBytes(double(fs::file_size(state.paths.data))));

    const FixedClock clock(MakeLocalTime(kToday, 9, 0));
    std::vector<ViewRow> rows;
    const auto rebuild = [&] {
        const ViewInputs in{state.schedule, state.today, state.settings, state.builtIns, clock, rows};
        rows = BuildTodayList(in).rows;
    };
    rebuild();
    // The first displayed line that stands for a stored line of the wanted kind.
    const auto traceOf = [&](bool standard) {
        for (size_t i = 0; i < rows.size(); ++i) {
            std::string traced = TraceStoredLine(rows, i, ViewMode::Today);
            const size_t at = state.schedule.IndexOfFirst(traced);
            if (!traced.empty() && at != ScheduleList::npos && (ScheduleLine::KindDigit(traced) == "1") == standard) return traced;
        }
        return std::string();
    };

    struct Times {
        std::vector<double> edit, view, total;
    };
    Times remove, removeWithHistory, hide, postpone;
    std::vector<double> select;
    const auto timed = [&](Times& into, bool rebuildView, const auto& fn) {
        const auto start = steady_clock::now();
        const bool done = fn();
        const auto edited = steady_clock::now();
        if (rebuildView) rebuild();
        else if (!rows.empty()) rows.erase(rows.begin());  // the selected line leaves the view
        const auto end = steady_clock::now();
        if (!done) std::printf("   (nothing found to edit)\n");
        into.edit.push_back(Milliseconds(edited - start));
        into.view.push_back(Milliseconds(end - edited));
        into.total.push_back(Milliseconds(end - start));
        if (!rebuildView) rebuild();  // the next choice is made on a fresh view, off the clock
    };
    for (int run = 0; run < cfg.storeRuns; ++run) {
        // Selecting: the trace and the search for a postpone target over the whole store.
        const std::string standard = traceOf(true);
        const auto start = steady_clock::now();
        const auto target = FindPostponeTarget(state.schedule, standard);
        select.push_back(Milliseconds(steady_clock::now() - start));

        timed(postpone, true, [&] { return target && PostponeEntry(state, *target, 1).changed; });
        // The line is chosen before the clock starts, as the user does before pressing the button.
        state.settings.SAVEHIS = false;
        std::string traced = traceOf(true);
        timed(remove, false, [&] { return CompleteEntry(state, traced).done == Completion::Deleted; });
        state.settings.SAVEHIS = true;
        traced = traceOf(true);
        timed(removeWithHistory, false, [&] { return CompleteEntry(state, traced).done == Completion::Deleted; });
        traced = traceOf(false);
        timed(hide, false, [&] { return CompleteEntry(state, traced).done == Completion::Hidden; });
    }
    std::printf("b) one edit each with its safe save, then the view (%zu rows in today's view)\n", rows.size());
    const std::pair<const char*, Times*> figures[] = {{"complete: delete a one-off entry", &remove},
                                                      {"complete: delete, history file first", &removeWithHistory},
                                                      {"complete: hide a recurring entry", &hide},
                                                      {"postpone a one-off entry by a day", &postpone}};
    for (const auto& [what, t] : figures) {
        Figure(what, Median(t->total), cfg.storeRuns, 20);
        std::printf("     of which the edit and its save %.1f ms, the view %.1f ms (%s)\n", Median(t->edit), Median(t->view),
                    t == &postpone ? "today's view rebuilt" : "one line taken out");
    }
    Figure("select a line (trace, find the postpone target)", Median(select), cfg.storeRuns, 20);
    std::printf("   for comparison: today's view rebuilt alone %.1f ms, one safe save alone %.1f ms\n",
                MedianMs(cfg.storeRuns, rebuild), MedianMs(cfg.storeRuns, [&] { SaveSchedule(state); }));
}

const RegisterTopic kTopic{{"main_edits", 45, &Run}};

}  // namespace
}  // namespace quendaris::bench
