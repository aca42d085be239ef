// The calendar folder from the windows: a pass both ways, with its messages
// and, while it writes many files, its progress; what it took in is drawn in
// both windows.
#include <QApplication>
#include <QProgressDialog>

#include "core/common/Sjis.h"
#include "core/setup/Registration.h"
#include "core/shell/CalendarPass.h"
#include "ui/mainwin/TMainForm.h"
#include "ui/setup/TSetUpForm.h"
#include "ui/shell/Program.h"
#include "ui/shell/QtText.h"

namespace quendaris {

void Program::SyncCalendar(bool redraw)
{
    if (!CalendarFolderOn(state)) {
        state.calendarRows.clear();
        WatchCalendarFolder();
        if (redraw && mainForm) mainForm->RefreshMainView();
        return;
    }
    // A first pass over a large schedule writes a file per entry: the window
    // shows how far it is, and takes no other input meanwhile.
    std::unique_ptr<QProgressDialog> progress;
    const auto tell = [&](size_t done, size_t total) {
        if (!progress) {
            progress = std::make_unique<QProgressDialog>(Qu("予定表フォルダーに書き込んでいます..."), QString(), 0, int(total),
                                                         mainForm ? static_cast<QWidget*>(mainForm) : nullptr);
            progress->setWindowTitle(Qu("予定表フォルダー"));
            progress->setWindowModality(Qt::ApplicationModal);
            progress->setMinimumDuration(400);
            progress->setAccessibleName(Qu("予定表フォルダーへの書き込み"));
        }
        progress->setValue(int(done));
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    syncing_ = true;
    const PassReport report = RunCalendarPass(state, PassMode::Full, {}, tell);
    syncing_ = false;
    progress.reset();
    // A folder made by this pass, or another one chosen, is watched from now on.
    WatchCalendarFolder();
    if (report.error) dialogs.Error(*report.error);
    for (const std::string& w : report.warnings) dialogs.Warning(w);
    for (const std::string& t : report.tell) dialogs.Inform(t);
    if (report.scheduleChanged) {
        if (setUpForm) setUpForm->ScheduleReset();
        UndoStateChanged();
    }
    if (redraw && mainForm) {
        mainForm->RefreshMainView();
        mainForm->ApplyBlink(state.hiddenBlinkOn ? Blink::On : Blink::Off);
    }
}

}  // namespace quendaris
