// The setup window itself on a large store (offscreen): opening it with the
// list filled, and the four edits as the buttons run them, each with its safe
// save, the list's update, the main window's view rebuilt and the repaint.
// Built into quendaris-bench-ui, which links the windows.
#include <QApplication>
#include <QListView>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "../BenchSupport.h"
#include "WindowBench.h"
#include "core/eval/Clock.h"
#include "core/store/DataFile.h"
#include "core/store/ScheduleList.h"
#include "ui/mainwin/TMainForm.h"
#include "ui/setup/TSetUpForm.h"
#include "ui/shell/Fonts.h"
#include "ui/shell/Program.h"

using namespace quendaris;
using namespace std::chrono;
namespace fs = std::filesystem;

namespace quendaris::bench {
namespace {

void Type(QLineEdit* edit, const QString& text)
{
    edit->setText(text);
    emit edit->textEdited(text);
}

void Run(const Config& cfg, const std::string& folder, Shared&)
{
    WindowBench fixture(folder, 6, cfg.storeLines);
    if (fixture.error) {
        std::printf("a) cannot write the data file: %s\n", fixture.error->c_str());
        return;
    }
    std::printf("a) the setup window over %zu lines (offscreen)\n", cfg.storeLines);
    Program& program = fixture.program;
    program.mainForm = new TMainForm(program);
    program.mainForm->FormActivate();

    const auto open = [&] {
        delete program.setUpForm;
        program.setUpForm = new TSetUpForm(program);  // reads the data file
        program.setUpForm->ShowPage(0);
        program.setUpForm->grab();  // the first paint, list rows included
    };
    const int runs = std::max(3, cfg.storeRuns / 2);
    Figure("open: create, load, show, first paint", MedianMs(runs, open), runs, 200);
    TSetUpForm* s = program.setUpForm;

    std::vector<double> add, change, hide, del;
    const auto timed = [](std::vector<double>& into, const auto& fn) {
        const auto start = steady_clock::now();
        fn();
        QCoreApplication::processEvents();  // the repaints the edit asked for
        into.push_back(Milliseconds(steady_clock::now() - start));
    };
    for (int run = 0; run < cfg.storeRuns; ++run) {
        s->SpeedButtonCMClick();
        Type(s->DayEdit, QStringLiteral("15"));
        Type(s->InputEdit, QString::fromUtf8("ベンチマーク"));
        timed(add, [&] { s->RegSpeedButtonClick(); });
        const int row = s->SchdListBox->currentIndex().row();
        s->SchdListBoxClick(row);
        Type(s->InputEdit, QString::fromUtf8("ベンチマーク２"));
        timed(change, [&] { s->EditSpeedButtonClick(); });
        s->SchdListBoxClick(row);
        timed(hide, [&] { s->HideSpeedButtonClick(); });
        s->SchdListBoxClick(row);
        timed(del, [&] { s->DelSpeedButtonClick(); });
    }
    std::printf("b) one edit each through its button (save, list, main view, repaint)\n");
    Figure("add", Median(add), cfg.storeRuns, 20);
    Figure("change", Median(change), cfg.storeRuns, 20);
    Figure("hide", Median(hide), cfg.storeRuns, 20);
    Figure("delete", Median(del), cfg.storeRuns, 20);
    s->hide();
}

const RegisterTopic kTopic{{"setup_window", 45, &Run}};

}  // namespace
}  // namespace quendaris::bench
