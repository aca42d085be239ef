// notify: today's view in short as a desktop notification, for those who
// keep the window closed (run from a systemd user timer or cron).
#include <QCoreApplication>

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <iostream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "cli/Cli.h"
#include "core/common/Sjis.h"
#include "core/eval/DayNotification.h"
#include "core/shell/ProgramFolder.h"
#include "notify/DesktopNotifier.h"

namespace quendaris::cli {
namespace {

// Ends the process with status 2 and a message when the session bus has not
// done its part in time. The connection to the bus has no time limit of its
// own: a bus that accepts it and never speaks (a frozen bus, a socket nobody
// serves) would keep the command, and a timer that starts it every morning,
// waiting for good. Nothing is written by notify, so ending it loses nothing.
class BusDeadline {
public:
    explicit BusDeadline(std::chrono::milliseconds limit) : thread_([this, limit] { Watch(limit); }) {}
    ~BusDeadline()
    {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        woken_.notify_one();
        thread_.join();
    }

private:
    void Watch(std::chrono::milliseconds limit)
    {
        std::unique_lock lock(mutex_);
        if (woken_.wait_for(lock, limit, [this] { return done_; })) return;
        const std::string text = "quendaris-cli: no desktop notification: the session bus did not answer within " +
                                 std::to_string(limit.count() / 1000) + " seconds\n";
        // Straight to the descriptor: the main thread may be inside the stream.
        for (size_t at = 0; at < text.size();) {
            const ssize_t n = ::write(STDERR_FILENO, text.data() + at, text.size() - at);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            at += size_t(n);
        }
        _exit(2);
    }

    std::mutex mutex_;
    std::condition_variable woken_;
    bool done_ = false;
    std::thread thread_;
};

int RunNotify(CliContext& ctx)
{
    ArgReader reader(ctx.args);
    auto positional = reader.Positional();
    if (!positional) return UsageError(reader.error());
    if (auto rc = ExpectCount(*positional, 0, 0, "")) return *rc;

    DayNotice notice;
    {
        // Read under the lock, so no writing command is halfway through its
        // files; taken only while reading, since the window cannot start while
        // it is held. The running window holds it for its whole run: its files
        // are replaced whole, so they are read as they stand then.
        if (auto rc = ctx.FindFolder()) return *rc;
        InstanceGuard guard(InstanceGuard::LockPathFor("QUENDARIS"));
        if (!guard.Acquired() && !guard.HeldElsewhere()) return Fail(guard.Error());
        std::optional<FolderGuard> folderGuard;
        if (guard.Acquired()) folderGuard.emplace(ctx.folder, MakeFilePaths(ctx.folder).data);
        if (folderGuard && !folderGuard->HeldElsewhere() && !folderGuard->Error().empty()) return Fail(folderGuard->Error());
        if (auto rc = ctx.OpenFolder()) return *rc;
        if (auto rc = ctx.ReadScheduleForViews()) return *rc;
        notice = BuildDayNotification(ctx.ViewsInputs());
    }
    PrintMessages(notice.messages);
    if (!notice.notification) return Fail("nothing to tell for " + ToUtf8(ctx.state.today.text), 1);

    // What was said so far is out before the bus may end the process.
    std::cout.flush();
    std::cerr.flush();
    const BusDeadline deadline{std::chrono::milliseconds(DesktopNotifier::kCallTimeoutMs)};
    // D-Bus needs an application object; this one needs no display.
    int argc = 1;
    char name[] = "quendaris-cli";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    const NotificationText text{QString::fromStdString(ToUtf8(notice.notification->title)),
                                QString::fromStdString(ToUtf8(notice.notification->body)), false};
    if (const auto failure = DesktopNotifier().ShowAndWait(text)) return Fail("no desktop notification: " + failure->toStdString());
    WriteOut(text.title.toStdString() + '\n' + text.body.toStdString() + '\n');
    return 0;
}

const RegisterCommand kNotify{{"notify", 31,
                               "  notify            show today's view in short as a desktop notification (title\n"
                               "                    with the day, the count and the first lines) and print it;\n"
                               "                    exit 1 when the view lists nothing, 2 without a notification\n"
                               "                    service on the session bus\n",
                               &RunNotify}};

}  // namespace
}  // namespace quendaris::cli
