// The month overview on a large store (offscreen): opening it (today's lines
// shown at once), each day of the page marked while the window is idle (the
// longest of those is the longest the main window can wait for a key or its
// day change), and the whole page.
// Built into quendaris-bench-ui, which links the windows.
#include <QApplication>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "../BenchSupport.h"
#include "WindowBench.h"
#include "core/eval/Clock.h"
#include "core/store/DataFile.h"
#include "core/store/ScheduleList.h"
#include "ui/mainwin/TMainForm.h"
#include "ui/mainwin/TMonthForm.h"
#include "ui/setup/TSetUpForm.h"
#include "ui/shell/Fonts.h"
#include "ui/shell/Program.h"

using namespace quendaris;
using namespace std::chrono;

namespace quendaris::bench {
namespace {

void Run(const Config& cfg, const std::string& folder, Shared&)
{
    WindowBench fixture(folder, 8, cfg.storeLines);
    if (fixture.error) {
        std::printf("a) cannot write the data file: %s\n", fixture.error->c_str());
        return;
    }
    std::printf("a) the month overview over %zu lines (offscreen)\n", cfg.storeLines);
    Program& program = fixture.program;
    program.mainForm = new TMainForm(program);
    program.setUpForm = new TSetUpForm(program);  // reads the data file
    program.mainForm->FormActivate();

    std::vector<double> open, page, longest;
    for (int run = 0; run < std::max(3, cfg.viewRuns / 3); ++run) {
        TMonthForm& month = program.MonthForm();
        auto start = steady_clock::now();
        month.Open();
        open.push_back(Milliseconds(steady_clock::now() - start));
        // The page is marked a day per turn of the event loop; each turn is a pause for the rest of the program.
        double worst = 0;
        start = steady_clock::now();
        while (!month.Marked()) {
            const auto turn = steady_clock::now();
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            worst = std::max(worst, Milliseconds(steady_clock::now() - turn));
        }
        page.push_back(Milliseconds(steady_clock::now() - start));
        longest.push_back(worst);
        month.close();
        month.Refresh();
    }
    Figure("open, today's lines shown", Median(open), int(open.size()), 200);
    Figure("longest turn while marking (one day)", Median(longest), int(longest.size()), 100);
    Figure("the whole page marked", Median(page), int(page.size()), 3000);
}

const RegisterTopic kTopic{{"month", 48, &Run}};

}  // namespace
}  // namespace quendaris::bench
