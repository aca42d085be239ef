// The calendar folder kept in step with a CalDAV server from the window:
// vdirsyncer runs on a thread of its own between two passes of the folder,
// so the windows never wait for the network; its result is told on the
// settings page and in the main window's status.
#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QTimer>
#include <thread>

#include "core/common/Sjis.h"
#include "core/shell/CalendarPass.h"
#include "ui/mainwin/TMainForm.h"
#include "ui/setup/TSetUpForm.h"
#include "ui/shell/DayWatch.h"
#include "ui/shell/Program.h"
#include "ui/shell/QtText.h"

namespace quendaris {
namespace {

// Changes are gathered for a few seconds: one run for a burst of edits, not one per keystroke.
constexpr int kServerSoonMs = 5000;
constexpr int kServerIntervalMs = 15 * 60 * 1000;

}  // namespace

void Program::SyncServer(bool byHand)
{
    if (!ServerSyncOn(state)) return;
    if (serverRunning_) {
        serverAgain_ = true;
        return;
    }
    // The schedule's changes go into the folder first.
    SyncCalendar();
    serverRunning_ = true;
    serverByHand_ = byHand;
    // The run reads only these: the settings, the paths and the clock.
    auto snapshot = std::make_shared<AppState>();
    snapshot->paths = state.paths;
    snapshot->settings = state.settings;
    snapshot->clock = &clock;
    if (serverTools.keepBoth.empty()) {
        const QString cli = QCoreApplication::applicationDirPath() + QStringLiteral("/quendaris-cli");
        if (QFile::exists(cli)) serverTools.keepBoth = QFile::encodeName(cli).toStdString();
    }
    const SyncTools tools = serverTools;
    std::weak_ptr<bool> alive = alive_;
    std::thread([snapshot, tools, alive, this] {
        ServerOutcome outcome = RunServerSync(*snapshot, tools);
        QCoreApplication* app = QCoreApplication::instance();
        if (!app) return;
        QMetaObject::invokeMethod(
            app,
            [alive, outcome = std::move(outcome), this] {
                if (const auto on = alive.lock(); on && *on) ServerDone(outcome);
            },
            Qt::QueuedConnection);
    }).detach();
    if (mainForm) mainForm->ShowServerStatus();
    if (setUpForm) setUpForm->ShowServerStatus();
}

void Program::ServerDone(const ServerOutcome& outcome)
{
    serverRunning_ = false;
    const bool byHand = serverByHand_;
    serverByHand_ = false;
    // What the server brought comes in.
    if (outcome.ok) SyncCalendar();
    if (mainForm) mainForm->ShowServerStatus();
    if (setUpForm) setUpForm->ShowServerStatus();
    if (byHand) {
        if (outcome.ok)
            dialogs.Inform(Sj(outcome.message));
        else
            dialogs.Error(outcome.message);
    }
    if (serverFinished) serverFinished(outcome);
    if (serverAgain_) {
        serverAgain_ = false;
        SyncServer(false);
    }
}

void Program::ScheduleServerSync()
{
    serverSoon_ = std::make_unique<QTimer>();
    serverSoon_->setSingleShot(true);
    QObject::connect(serverSoon_.get(), &QTimer::timeout, [this] { SyncServer(); });
    serverInterval_ = std::make_unique<QTimer>();
    QObject::connect(serverInterval_.get(), &QTimer::timeout, [this] { SyncServer(); });
    serverInterval_->start(kServerIntervalMs);
    // After a wake the server's changes of the night come in at once, not at the next quarter hour.
    if (dayWatch) dayWatch->woke = [this] { SyncServer(); };
    SyncServer();
}

void Program::ServerChangeSeen()
{
    if (serverSoon_ && ServerSyncOn(state)) serverSoon_->start(kServerSoonMs);
}

QString Program::ServerStatusText() const
{
    if (!ServerSyncOn(state)) return {};
    if (serverRunning_) return Qu("サーバーと同期しています...");
    const auto last = ReadLastServerSync(state);
    if (!last) return Qu("サーバーとはまだ同期していません");
    return Qu("前回のサーバー同期 ") + QString::fromStdString(last->when) + Qu("：") + QString::fromStdString(last->message);
}

QString Program::ServerStatusBrief() const
{
    if (serverRunning_) return Qu("⇅ 同期中...");
    const auto last = ReadLastServerSync(state);
    if (!last) return Qu("⇅ 未同期");
    if (!last->ok) return Qu("⚠ 同期できません");
    return Qu("⇅ 同期済み ") + QString::fromStdString(last->when.substr(last->when.size() > 5 ? last->when.size() - 5 : 0));
}

}  // namespace quendaris
