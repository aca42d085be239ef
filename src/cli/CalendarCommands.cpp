// sync and import-ics: the schedule and the calendar folder (CALDIR), and a
// calendar file taken in once. Both are writers: they hold the lock for the
// whole pass, and run the very functions the window runs. sync-setup and,
// with a server set, sync keep the folder in step with a CalDAV server
// through vdirsyncer.
#include <algorithm>
#include <iostream>
#include <iterator>
#include <string>
#include <unistd.h>

#include "cli/Cli.h"
#include "cli/EditSupport.h"
#include "core/common/Bytes.h"
#include "core/common/FileRead.h"
#include "core/common/Sjis.h"
#include "core/setup/ImportIcs.h"
#include "core/shell/CalendarPass.h"
#include "core/shell/ServerSync.h"

namespace quendaris::cli {
namespace {

// Any way other than ToFolder is printed as "from folder".
const char* WayText(PassEntry::Way way) { return way == PassEntry::Way::ToFolder ? "to folder" : "from folder"; }

const char* WhatText(PassEntry::What what)
{
    switch (what) {
    case PassEntry::What::Added: return "added";
    case PassEntry::What::Changed: return "changed";
    case PassEntry::What::Deleted: return "deleted";
    case PassEntry::What::KeptBoth: return "changed on both sides, both kept";
    case PassEntry::What::LeftOut: return "left out";
    case PassEntry::What::ReadOnly: return "shown read-only";
    case PassEntry::What::NotDeleted: return "not deleted";
    }
    // Reached only for a value outside the listed cases, which then prints as an empty word.
    return "";
}

// This program, which vdirsyncer runs on a conflict (sync-keep-both).
std::string ThisProgram()
{
    char buffer[4096];
    // readlink adds no terminating null, so the string is built from the returned byte count; on
    // failure (-1), or when nothing is read, the result is empty.
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
}

// Only keepBoth is filled in; vdirsyncer is told to run this same executable with sync-keep-both
// on a conflict.
SyncTools Tools()
{
    SyncTools tools;
    tools.keepBoth = ThisProgram();
    return tools;
}

void PrintPass(const PassReport& report)
{
    // Each way in turn, and within it by what was done; the items keep their order.
    std::vector<PassEntry> entries = report.entries;
    // The enums' declared order decides the groups, so every ToFolder entry precedes every
    // FromFolder one only if ToFolder is declared first.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const PassEntry& a, const PassEntry& b) { return std::pair(a.way, a.what) < std::pair(b.way, b.what); });
    std::string out;
    for (const PassEntry& e : entries) {
        // Texts come from other devices too: their control bytes are shown, never sent raw.
        out += std::string(WayText(e.way)) + ": " + WhatText(e.what) + ": " + EscapeControlBytes(e.text);
        if (!e.reason.empty()) out += " (" + EscapeControlBytes(e.reason) + ")";
        out += '\n';
    }
    // The entries go out in one write, and only then the warnings and the report's messages, so
    // they never interleave.
    WriteOut(out);
    for (const std::string& w : report.warnings) WarnLines(w);
    PrintMessages(report.tell);
}

// Takes no positional arguments, and only --dry-run as a flag; the store is opened for writing,
// and so locked, before anything else is checked.
int RunSync(CliContext& ctx)
{
    ArgReader reader(ctx.args);
    const bool dryRun = reader.Flag("--dry-run");
    auto positional = reader.Positional();
    if (!positional) return UsageError(reader.error());
    if (auto rc = ExpectCount(*positional, 0, 0, "")) return *rc;
    if (auto rc = OpenForWriting(ctx)) return *rc;
    // The calendar folder comes from the settings, so a settings file that cannot be read stops
    // the pass before it starts.
    if (ctx.state.settingsReadError)
        return Fail("the settings file cannot be read, so the calendar folder is not known: " + *ctx.state.settingsReadError);
    if (!CalendarFolderOn(ctx.state)) return Fail("no calendar folder is set (CALDIR in Quendari.ini, or the settings page)");

    const PassReport report = RunCalendarPass(ctx.state, dryRun ? PassMode::DryRun : PassMode::Full);
    if (report.error) return FailLines(*report.error);
    // Marking the change lets FinishOutput report it even when a later step fails.
    if (report.scheduleChanged) ctx.changed = true;
    PrintPass(report);
    bool clean = report.Clean();
    // A dry run never reaches the server, since vdirsyncer would change the folder for real.
    if (!dryRun && ServerSyncOn(ctx.state)) {
        // The folder holds the schedule's changes; vdirsyncer carries them to
        // the server and the server's into the folder; a second pass takes those in.
        const ServerOutcome server = RunServerSync(ctx.state, Tools());
        if (!server.ok) {
            FailLines(server.message);
            // Status 2 when vdirsyncer cannot be run at all, 1 for any other failure; a change
            // made by the first pass is still reported.
            return FinishOutput(server.cannotRun ? 2 : 1, ctx.changed);
        }
        // The second pass takes the server's changes, now in the folder, into the schedule; it is
        // always a full pass.
        const PassReport after = RunCalendarPass(ctx.state, PassMode::Full);
        if (after.error) return FailLines(*after.error);
        if (after.scheduleChanged) ctx.changed = true;
        PrintPass(after);
        // Status 0 only when both passes are clean: a clean first pass followed by a skipped item
        // in the second gives 1.
        clean = clean && after.Clean();
    }
    return FinishOutput(clean ? 0 : 1, ctx.changed);
}

// Two forms: the user's own vdirsyncer pair, or a server URL with a user name and a password read
// from standard input; --list only asks the server.
int RunSyncSetup(CliContext& ctx)
{
    ArgReader reader(ctx.args);
    const auto user = reader.Value("--user");
    const bool list = reader.Flag("--list");
    const auto config = reader.Value("--config");
    const auto pair = reader.Value("--pair");
    auto positional = reader.Positional();
    if (!positional) return UsageError(reader.error());
    // Either option alone selects the own-configuration form, which then insists on both and
    // refuses --user and --list.
    if (config || pair) {
        // The user's own vdirsyncer configuration: no server, no password here.
        if (!config || !pair || user || list) return UsageError("sync-setup --config FILE --pair NAME takes nothing else");
        if (auto rc = ExpectCount(*positional, 0, 0, "")) return *rc;
        if (auto rc = OpenForWriting(ctx)) return *rc;
        if (ctx.state.settingsReadError) return Fail("the settings file cannot be read: " + *ctx.state.settingsReadError);
        const ServerOutcome own = UseOwnPair(ctx.state, *config, *pair);
        if (!own.ok) return FailLines(own.message, 1);
        // UseOwnPair changes the settings in memory; they reach Quendari.ini only through this
        // write, and a failed write fails the command.
        if (auto error = WriteServerKeys(ctx.state.paths.ini, ctx.state.settings)) return FailLines(*error);
        WriteOut(own.message + "\n");
        // Status 0 with a change reported, since the settings file was written.
        return FinishOutput(0, true);
    }
    if (auto rc = ExpectCount(*positional, 1, 1, "sync-setup needs the calendar's URL")) return *rc;
    if (!user || user->empty()) return UsageError("sync-setup needs --user NAME");
    // The password is read from standard input, so it never shows in the process list.
    std::string password{std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()};
    while (!password.empty() && (password.back() == '\n' || password.back() == '\r')) password.pop_back();
    if (password.empty()) return Fail("sync-setup reads the password from standard input, and none was given");
    // The list is taken before OpenForWriting, so it needs no lock and works while the window
    // holds the data folder.
    if (list) {
        // Only asks the server: nothing of the data folder is read or written.
        const ServerCalendars found = ListServerCalendars((*positional)[0], *user, password, Tools());
        if (!found.outcome.ok) return FailLines(found.outcome.message, found.outcome.cannotRun ? 2 : 1);
        std::string out;
        for (const ServerCalendar& c : found.calendars) out += c.url + "\t" + EscapeControlBytes(c.name) + "\n";
        WriteOut(out);
        return 0;
    }
    // Setting up takes the lock first, because SetUpServer changes the settings that
    // WriteServerKeys then saves.
    if (auto rc = OpenForWriting(ctx)) return *rc;
    if (ctx.state.settingsReadError) return Fail("the settings file cannot be read: " + *ctx.state.settingsReadError);
    const ServerOutcome setup = SetUpServer(ctx.state, (*positional)[0], *user, password, Tools());
    if (!setup.ok) return FailLines(setup.message, setup.cannotRun ? 2 : 1);
    if (auto error = WriteServerKeys(ctx.state.paths.ini, ctx.state.settings)) return FailLines(*error);
    WriteOut(setup.message + "\n");
    return FinishOutput(0, true);
}

// Exactly three arguments, in the order vdirsyncer passes them; any error is printed line by line
// with a failing status.
int RunSyncKeepBoth(CliContext& ctx)
{
    ArgReader reader(ctx.args);
    auto positional = reader.Positional();
    if (!positional) return UsageError(reader.error());
    if (auto rc = ExpectCount(*positional, 3, 3, "sync-keep-both needs the calendar folder and two files")) return *rc;
    if (auto error = KeepBothVersions((*positional)[0], (*positional)[1], (*positional)[2])) return FailLines(*error);
    return 0;
}

// The calendar file is read before the store is opened, so a missing or unreadable file fails
// without taking the lock.
int RunImportIcs(CliContext& ctx)
{
    ArgReader reader(ctx.args);
    auto positional = reader.Positional();
    if (!positional) return UsageError(reader.error());
    if (auto rc = ExpectCount(*positional, 1, 1, "import-ics needs a calendar file")) return *rc;
    const std::string& path = (*positional)[0];
    std::string text;
    // The file arrives in chunks, each appended to the text in order.
    const FileReadResult read = ReadRegularFile(path, [&](std::string_view chunk) { text.append(chunk); });
    if (read.error) return Fail(*read.error);
    // A read error and a missing file are told apart, each with its own message.
    if (!read.exists) return Fail(path + ": no such file");
    if (auto rc = OpenForWriting(ctx)) return *rc;

    const ImportResult result = ImportCalendar(ctx.state, text);
    if (result.error) return FailLines(*result.error);
    std::string out;
    for (const ImportedEvent& e : result.events) {
        // Each event is reported once as added, as already present, or as not added with its
        // reason.
        if (e.added)
            out += "added: " + EscapeControlBytes(e.text) + '\n';
        else if (e.present)
            out += "already in the schedule: " + EscapeControlBytes(e.text) + '\n';
        else
            out += "not added: " + EscapeControlBytes(e.text) + " (" + EscapeControlBytes(e.reason) + ")\n";
    }
    // Only an event actually added marks the store as changed; events already present leave it
    // untouched.
    if (result.added > 0) ctx.changed = true;
    WriteOut(out);
    if (result.warning) WarnLines(*result.warning);
    // Status 1 when any event was refused, even if others were added; events already present do
    // not count as refused.
    return FinishOutput(result.refused > 0 ? 1 : 0, ctx.changed);
}

// The help text's status rule follows RunSync: 1 whenever either pass is not clean.
const RegisterCommand kSync{{"sync", 95,
                             "  sync [--dry-run]  one pass between the schedule and the calendar folder (CALDIR):\n"
                             "                    prints, each way, what was added, changed or deleted, what was\n"
                             "                    changed on both sides (both kept) and what was skipped and why;\n"
                             "                    --dry-run only prints it. Status 1 when something was kept or skipped.\n"
                             "                    With a server set (sync-setup): the pass, vdirsyncer, and the pass again\n",
                             &RunSync}};

const RegisterCommand kSyncSetup{{"sync-setup", 95,
                                  "  sync-setup URL --user NAME [--list]\n"
                                  "                    keeps the calendar folder in step with a CalDAV calendar (URL; made\n"
                                  "                    when missing) through vdirsyncer: the password, read from standard\n"
                                  "                    input, goes into the secret store, or a file only the user can read\n"
                                  "                    where none runs; sync then runs vdirsyncer between two passes.\n"
                                  "                    --list: prints the user's calendars on that server (address, a tab,\n"
                                  "                    the name) and sets nothing up\n"
                                  "  sync-setup --config FILE --pair NAME\n"
                                  "                    sync runs the pair NAME of the user's own vdirsyncer configuration\n"
                                  "                    instead (its filesystem side should be the calendar folder)\n",
                                  &RunSyncSetup}};

// Run by vdirsyncer on a conflict, not by hand: CALDIR, the folder's version, the server's.
const RegisterCommand kSyncKeepBoth{{"sync-keep-both", 1000, "", &RunSyncKeepBoth}};

// "The six kinds" are the kinds of line the editor stores; events outside them are listed as not
// added.
const RegisterCommand kImportIcs{{"import-ics", 96,
                                  "  import-ics FILE   add the events of a calendar file that the six kinds hold exactly,\n"
                                  "                    through the editor's checks; the rest are listed with the reason\n"
                                  "                    (status 1); an event already in the schedule is not added again\n",
                                  &RunImportIcs}};

}  // namespace
}  // namespace quendaris::cli
