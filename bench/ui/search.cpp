// The setup window's search box on a large store (offscreen): each keystroke
// as the user types and deletes, with the list narrowed and repainted, beside
// the same texts searched for in a plain loop over the rows' words. The
// lines are put in words once, while the window is idle after it shows; a
// keystroke before that is done waits for the rest, shown on its own.
// Built into quendaris-bench-ui, which links the windows.
#include <QApplication>
#include <QTreeView>
#include <cstdio>
#include <string>
#include <vector>

#include "../BenchSupport.h"
#include "WindowBench.h"
#include "core/common/SearchText.h"
#include "core/common/Sjis.h"
#include "core/eval/EntryWords.h"
#include "core/eval/Clock.h"
#include "core/store/DataFile.h"
#include "core/store/ScheduleList.h"
#include "ui/mainwin/TMainForm.h"
#include "ui/setup/TSetUpForm.h"
#include "ui/shell/EntryListModel.h"
#include "ui/shell/EntrySearchBar.h"
#include "ui/shell/Fonts.h"
#include "ui/shell/Program.h"

using namespace quendaris;
using namespace std::chrono;

namespace quendaris::bench {
namespace {

// What the box holds after each keystroke: typing, a full-width word, a
// date in words, then deleting back to nothing.
const char* const kTyped[] = {"会", "会議", "会議の", "会", "", "Ａ", "ＡＢ", "ＡＢＣ", "abc", "5", "5月", "5月1", "5月10日", "毎", "毎週", "毎週 水", ""};

void Run(const Config& cfg, const std::string& folder, Shared&)
{
    WindowBench fixture(folder, 7, cfg.storeLines);
    if (fixture.error) {
        std::printf("a) cannot write the data file: %s\n", fixture.error->c_str());
        return;
    }
    std::printf("a) the setup window's search box over %zu lines (offscreen)\n", cfg.storeLines);
    Program& program = fixture.program;
    program.mainForm = new TMainForm(program);
    program.mainForm->FormActivate();
    program.setUpForm = new TSetUpForm(program);
    TSetUpForm* s = program.setUpForm;
    s->ShowPage(0);
    s->grab();
    QLineEdit* box = s->SearchBar->Edit;
    auto* model = static_cast<EntryListModel*>(s->SchdListBox->model());

    // A keystroke: the box changes, the list is narrowed, the count told and the list repainted.
    const auto keystroke = [&](const char* typed) {
        const auto start = steady_clock::now();
        box->setText(QString::fromUtf8(typed));
        s->SchdListBox->viewport()->repaint();
        QCoreApplication::processEvents();
        return Milliseconds(steady_clock::now() - start);
    };
    // The lines are put in words while the window is idle after it shows;
    // a user who types at once waits for what is left of that.
    Figure("first keystroke at once after opening", keystroke("会"), 1, 50);
    keystroke("");
    std::vector<double> idle;
    for (int run = 0; run < std::max(3, cfg.viewRuns / 3); ++run) {
        model->Reset();  // as a reload of the store does
        const auto start = steady_clock::now();
        while (!model->Ready()) QCoreApplication::processEvents();
        idle.push_back(Milliseconds(steady_clock::now() - start));
    }
    Figure("every line in words, while idle", Median(idle), int(idle.size()), 1000);
    Figure("first keystroke after that", keystroke("会"), 1, 50);
    keystroke("");

    std::vector<double> typing;
    std::vector<int> shown;
    for (int run = 0; run < cfg.viewRuns; ++run)
        for (const char* typed : kTyped) {
            typing.push_back(keystroke(typed));
            if (run == 0) shown.push_back(model->Shown());
        }
    Figure("a keystroke: narrow, count, repaint", Median(typing), int(typing.size()), 50);
    std::printf("   slowest keystroke %.1f ms; rows shown:", *std::max_element(typing.begin(), typing.end()));
    for (int n : shown) std::printf(" %d", n);
    std::printf("\n");

    // The narrowing alone, against a plain loop over the same strings: each
    // row's words folded, searched with std::string::find.
    std::vector<std::string> keys;
    keys.reserve(program.state.schedule.size());
    for (const auto& line : program.state.schedule) keys.push_back(EntrySearchKey(line, false));
    std::vector<double> filter, plain;
    size_t sink = 0;
    for (int run = 0; run < cfg.viewRuns; ++run)
        for (const char* typed : kTyped) {
            const QString text = QString::fromUtf8(typed);
            auto start = steady_clock::now();
            model->SetFilter(text);
            filter.push_back(Milliseconds(steady_clock::now() - start));
            const std::string needle = FoldForSearch(Sj(typed));
            start = steady_clock::now();
            std::vector<std::uint32_t> rows;
            for (size_t i = 0; i < keys.size(); ++i)
                if (keys[i].find(needle) != std::string::npos) rows.push_back(std::uint32_t(i));
            plain.push_back(Milliseconds(steady_clock::now() - start));
            sink += rows.size();
        }
    model->SetFilter({});
    std::printf("b) the narrowing alone, beside a plain loop (%zu rows found in all)\n", sink);
    Figure("narrowing (model)", Median(filter), int(filter.size()), 2 * Median(plain));
    Figure("plain loop over the folded words", Median(plain), int(plain.size()), 50);
    std::printf("   ratio %.2f (goal at most 2)\n", Median(filter) / std::max(Median(plain), 1e-3));
    s->hide();
}

const RegisterTopic kTopic{{"search", 46, &Run}};

}  // namespace
}  // namespace quendaris::bench
