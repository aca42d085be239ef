// sync and import-ics: the schedule and the calendar folder (CALDIR), and a
// calendar file taken in once. Both are writers: they hold the lock for the
// whole pass, and run the very functions the window runs.
#include <algorithm>
#include <iostream>
#include <string>

#include "cli/Cli.h"
#include "cli/EditSupport.h"
#include "core/common/Bytes.h"
#include "core/common/FileRead.h"
#include "core/common/Sjis.h"
#include "core/setup/ImportIcs.h"
#include "core/shell/CalendarPass.h"

namespace quendaris::cli {
namespace {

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
    return "";
}

int RunSync(CliContext& ctx)
{
    ArgReader reader(ctx.args);
    const bool dryRun = reader.Flag("--dry-run");
    auto positional = reader.Positional();
    if (!positional) return UsageError(reader.error());
    if (auto rc = ExpectCount(*positional, 0, 0, "")) return *rc;
    if (auto rc = OpenForWriting(ctx)) return *rc;
    if (ctx.state.settingsReadError)
        return Fail("the settings file cannot be read, so the calendar folder is not known: " + *ctx.state.settingsReadError);
    if (!CalendarFolderOn(ctx.state)) return Fail("no calendar folder is set (CALDIR in Quendari.ini, or the settings page)");

    const PassReport report = RunCalendarPass(ctx.state, dryRun ? PassMode::DryRun : PassMode::Full);
    if (report.error) return FailLines(*report.error);
    // Each way in turn, and within it by what was done; the items keep their order.
    std::vector<PassEntry> entries = report.entries;
    std::stable_sort(entries.begin(), entries.end(),
                     [](const PassEntry& a, const PassEntry& b) { return std::pair(a.way, a.what) < std::pair(b.way, b.what); });
    std::string out;
    for (const PassEntry& e : entries) {
        // Texts come from other devices too: their control bytes are shown, never sent raw.
        out += std::string(WayText(e.way)) + ": " + WhatText(e.what) + ": " + EscapeControlBytes(e.text);
        if (!e.reason.empty()) out += " (" + EscapeControlBytes(e.reason) + ")";
        out += '\n';
    }
    if (report.scheduleChanged) ctx.changed = true;
    WriteOut(out);
    for (const std::string& w : report.warnings) WarnLines(w);
    PrintMessages(report.tell);
    return FinishOutput(report.Clean() ? 0 : 1, ctx.changed);
}

int RunImportIcs(CliContext& ctx)
{
    ArgReader reader(ctx.args);
    auto positional = reader.Positional();
    if (!positional) return UsageError(reader.error());
    if (auto rc = ExpectCount(*positional, 1, 1, "import-ics needs a calendar file")) return *rc;
    const std::string& path = (*positional)[0];
    std::string text;
    const FileReadResult read = ReadRegularFile(path, [&](std::string_view chunk) { text.append(chunk); });
    if (read.error) return Fail(*read.error);
    if (!read.exists) return Fail(path + ": no such file");
    if (auto rc = OpenForWriting(ctx)) return *rc;

    const ImportResult result = ImportCalendar(ctx.state, text);
    if (result.error) return FailLines(*result.error);
    std::string out;
    for (const ImportedEvent& e : result.events) {
        if (e.added)
            out += "added: " + EscapeControlBytes(e.text) + '\n';
        else if (e.present)
            out += "already in the schedule: " + EscapeControlBytes(e.text) + '\n';
        else
            out += "not added: " + EscapeControlBytes(e.text) + " (" + EscapeControlBytes(e.reason) + ")\n";
    }
    if (result.added > 0) ctx.changed = true;
    WriteOut(out);
    if (result.warning) WarnLines(*result.warning);
    return FinishOutput(result.refused > 0 ? 1 : 0, ctx.changed);
}

const RegisterCommand kSync{{"sync", 95,
                             "  sync [--dry-run]  one pass between the schedule and the calendar folder (CALDIR):\n"
                             "                    prints, each way, what was added, changed or deleted, what was\n"
                             "                    changed on both sides (both kept) and what was skipped and why;\n"
                             "                    --dry-run only prints it. Status 1 when something was kept or skipped\n",
                             &RunSync}};

const RegisterCommand kImportIcs{{"import-ics", 96,
                                  "  import-ics FILE   add the events of a calendar file that the six kinds hold exactly,\n"
                                  "                    through the editor's checks; the rest are listed with the reason\n"
                                  "                    (status 1); an event already in the schedule is not added again\n",
                                  &RunImportIcs}};

}  // namespace
}  // namespace quendaris::cli
