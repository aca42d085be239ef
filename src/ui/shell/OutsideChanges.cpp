// The data file changed by another program (an editor, a sync tool) while
// the windows show it: taken in when nothing is being edited, and drawn anew.
// Every save checks the file again first (StoreCommit.h), so a change that
// comes while an entry is being edited is not lost either. The same for the
// calendar folder: what another program writes there starts a pass.
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QTimer>

#include "core/setup/Registration.h"
#include "core/shell/CalendarPass.h"
#include "core/shell/StoreCommit.h"
#include "ui/mainwin/TMainForm.h"
#include "ui/setup/TSetUpForm.h"
#include "ui/shell/Program.h"

namespace quendaris {
namespace {

// An editor's or a sync tool's save comes in several steps; the file is read once they are done.
constexpr int kSettleMs = 200;
// While something is being edited, how often to look whether that has ended.
constexpr int kBusyRetryMs = 1000;

}  // namespace

void Program::ShowStoreReloaded()
{
    state.hiddenBlinkOn = HasHiddenLines(state.schedule);
    if (setUpForm) setUpForm->ScheduleReloaded();
    if (mainForm) {
        mainForm->RefreshMainView();
        mainForm->ApplyBlink(state.hiddenBlinkOn ? Blink::On : Blink::Off);
    }
    UndoStateChanged();
}

void Program::WatchDataFile()
{
    watcher_ = std::make_unique<QFileSystemWatcher>();
    takeInTimer_ = std::make_unique<QTimer>();
    takeInTimer_->setSingleShot(true);
    QObject::connect(takeInTimer_.get(), &QTimer::timeout, [this] { TakeInOutsideChange(); });
    const auto changed = [this] {
        WatchPaths();
        takeInTimer_->start(kSettleMs);
    };
    QObject::connect(watcher_.get(), &QFileSystemWatcher::fileChanged, changed);
    QObject::connect(watcher_.get(), &QFileSystemWatcher::directoryChanged, changed);
    WatchPaths();
}

void Program::WatchPaths()
{
    // A file replaced by a rename is no longer watched; its folder tells of
    // the rename, and the new file is watched from then on.
    const QString data = QString::fromStdString(state.paths.data);
    const QString folder = QString::fromStdString(state.paths.folder);
    if (!watcher_->directories().contains(folder) && QFileInfo(folder).isDir()) watcher_->addPath(folder);
    if (!watcher_->files().contains(data) && QFileInfo::exists(data)) watcher_->addPath(data);
}

void Program::TakeInOutsideChange()
{
    if (syncing_ || QApplication::activeModalWidget() || (setUpForm && !setUpForm->Editor().AtRest())) {
        takeInTimer_->start(kBusyRetryMs);
        return;
    }
    // A file that cannot be read now is left alone here; the next save says why it cannot go on.
    if (!quendaris::TakeInOutsideChange(state).changed) return;
    if (setUpForm) setUpForm->FollowStoreReload();
    // Lines edited by hand count as deleted and added: the calendar folder follows at once.
    if (CalendarFolderOn(state)) SyncCalendar(false);
    ShowStoreReloaded();
}

void Program::WatchCalendarFolder()
{
    if (!calendarWatcher_) {
        calendarWatcher_ = std::make_unique<QFileSystemWatcher>();
        calendarTimer_ = std::make_unique<QTimer>();
        calendarTimer_->setSingleShot(true);
        QObject::connect(calendarTimer_.get(), &QTimer::timeout, [this] { TakeInCalendarChange(); });
        // Programs of the folder's format write each file by a rename, which
        // the folder tells of; a pass of our own is heard too, and the pass
        // it starts finds nothing to do.
        QObject::connect(calendarWatcher_.get(), &QFileSystemWatcher::directoryChanged, [this] { calendarTimer_->start(kSettleMs); });
    }
    const QString wanted = CalendarFolderOn(state) ? QFile::decodeName(QByteArray::fromStdString(CalendarFolderPath(state))) : QString();
    const QStringList watched = calendarWatcher_->directories();
    for (const QString& path : watched)
        if (path != wanted) calendarWatcher_->removePath(path);
    if (!wanted.isEmpty() && !watched.contains(wanted) && QFileInfo(wanted).isDir()) calendarWatcher_->addPath(wanted);
}

void Program::TakeInCalendarChange()
{
    if (syncing_ || QApplication::activeModalWidget() || (setUpForm && !setUpForm->Editor().AtRest())) {
        calendarTimer_->start(kBusyRetryMs);
        return;
    }
    SyncCalendar();
    ServerChangeSeen();
}

}  // namespace quendaris
