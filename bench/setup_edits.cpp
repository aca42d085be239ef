// The setup window's edits on a large store, without the window: loading the
// list, and adding, changing, hiding and deleting one entry, each with its
// safe save and the rebuild of today's view. quendaris-bench-ui measures the
// same with the window itself.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "core/setup/Registration.h"
#include "core/shell/AppState.h"
#include "core/eval/Clock.h"
#include "core/eval/TodayView.h"
#include "core/store/DataFile.h"

using namespace quendaris;
using namespace std::chrono;
namespace fs = std::filesystem;

namespace quendaris::bench {
namespace {

void Run(const Config& cfg, const std::string& folder, Shared&)
{
    AppState state;
    // The seed 6 and cfg.storeLines are passed as given; on an error the topic prints it and stops
    // before anything is measured.
    if (auto error = PrepareWrittenStore(state, folder, 6, cfg.storeLines)) {
        std::printf("a) cannot write the data file: %s\n", error->c_str());
        return;
    }
    // The store is not loaded yet, so the line count printed is the configured one rather than the
    // schedule's size.
    std::printf("a) setup window's edits over %zu lines (%.1f MB), without the window\n", cfg.storeLines,
                MegaBytes(double(fs::file_size(state.paths.data))));
    // LoadSchedule's result is not checked here; the last of these loads leaves state.schedule
    // filled for the edits below.
    const double loadMs = MedianMs(cfg.storeRuns, [&] { LoadSchedule(state); });
    Figure("open: load the list", loadMs, cfg.storeRuns, 200);

    const FixedClock clock(MakeLocalTime(kToday, 9, 0));
    std::vector<ViewRow> rows;
    // The rows of the last build go in as the previous view, and the new rows replace them.
    const auto rebuild = [&] {
        const ViewInputs in{state.schedule, state.today, state.settings, state.builtIns, clock, rows};
        rows = BuildTodayList(in).rows;
    };
    SilentDialogs dialogs;
    // The editor is given today's date text.
    EntryEditor editor(state.today.text);
    // Per edit: the edit with its save, then the view rebuilt after it.
    struct Times {
        std::vector<double> edit, view, total;
    };
    Times add, change, hide, del;
    std::vector<double> load;
    // The time is split where fn returns: before that mark is the edit with its save, after it the
    // rebuild; fn's own result is not looked at.
    const auto timed = [&](Times& into, const auto& fn) {
        const auto start = steady_clock::now();
        fn();
        const auto edited = steady_clock::now();
        rebuild();
        const auto end = steady_clock::now();
        into.edit.push_back(Milliseconds(edited - start));
        into.view.push_back(Milliseconds(end - edited));
        into.total.push_back(Milliseconds(end - start));
    };
    for (int run = 0; run < cfg.storeRuns; ++run) {
        // Before each add the editor is filled: the kind button, the day box set to 15 and the
        // entry text.
        editor.PressKind(KindButton::EveryMonth);
        editor.BoxChanged(NumberBox::Day, "15");
        editor.InputChanged("ベンチマーク");
        size_t row = 0;
        // The row that AddEntry reports is kept; every LoadEntry of this run uses it.
        timed(add, [&] { row = AddEntry(editor, state, dialogs).row; });
        // Loading the line into the editor is timed on its own, with no view rebuilt after it.
        const auto start = steady_clock::now();
        LoadEntry(editor, state, dialogs, row);
        load.push_back(Milliseconds(steady_clock::now() - start));
        editor.InputChanged("ベンチマーク２");
        timed(change, [&] { ChangeEntry(editor, state, dialogs); });
        // Each later edit starts by loading the same row into the editor again.
        LoadEntry(editor, state, dialogs, row);
        timed(hide, [&] { HideEntry(editor, state, dialogs); });
        LoadEntry(editor, state, dialogs, row);
        timed(del, [&] { DeleteEntry(editor, state, dialogs); });
    }
    std::printf("b) one edit each, with its safe save and today's view rebuilt (%zu rows)\n", rows.size());
    // The braced list takes its element type, a label paired with a Times pointer, from its first
    // pair.
    for (const auto& [what, t] : {std::pair{"add", &add}, {"change", &change}, {"hide", &hide}, {"delete", &del}}) {
        Figure(what, Median(t->total), cfg.storeRuns, 20);
        std::printf("     of which the edit and its save %.1f ms, today's view %.1f ms\n", Median(t->edit), Median(t->view));
    }
    Figure("load a line into the editor", Median(load), cfg.storeRuns, 20);
    std::printf("   for comparison: one safe save alone %.1f ms\n", MedianMs(cfg.storeRuns, [&] { SaveSchedule(state); }));
}

const RegisterTopic kTopic{{"setup_edits", 40, &Run}};

}  // namespace
}  // namespace quendaris::bench
