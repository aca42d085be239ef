// notify: today's view in short as a desktop notification, for those who
// keep the window closed (run from a systemd user timer or cron).
#include <QCoreApplication>

#include <optional>
#include <string>

#include "cli/Cli.h"
#include "core/common/Sjis.h"
#include "core/eval/DayNotification.h"
#include "core/shell/ProgramFolder.h"
#include "notify/DesktopNotifier.h"

namespace quendaris::cli {
namespace {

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
