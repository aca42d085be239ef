// export-ics: the schedule as an iCalendar file on stdout.
#include <iostream>
#include <string>

#include "cli/Cli.h"
#include "core/calendar/IcsExport.h"
#include "core/store/DataFile.h"

namespace quendaris::cli {
namespace {

int RunExportIcs(CliContext& ctx)
{
    ArgReader reader(ctx.args);
    const bool hidden = reader.Flag("--hidden");
    auto positional = reader.Positional();
    if (!positional) return UsageError(reader.error());
    // Zero to zero means any positional argument is refused.
    if (auto rc = ExpectCount(*positional, 0, 0, "")) return *rc;
    if (auto rc = ctx.OpenFolder()) return *rc;

    auto read = ReadTextLines(ctx.state.paths.data);
    if (read.error) return Fail(*read.error);
    // The export gets the date of --date, the clock's time converted to UTC, and whether --hidden
    // was given.
    const IcsCalendar calendar = ExportIcs(read.lines, {ctx.date, ToUtc(ctx.clock->Now()), hidden});
    WriteOut(calendar.text);
    // Each line the export left out is named on stderr with its number in Quendari.dat and its
    // problems joined by "; ", as in "Quendari.dat:12: a; b".
    for (const auto& line : calendar.leftOut) {
        std::string problems;
        for (const auto& p : line.problems) problems += (problems.empty() ? "" : "; ") + p;
        std::cerr << "Quendari.dat:" << line.number << ": " << problems << '\n';
    }
    // Status 1 tells a script the calendar is short of some lines, even though it was written.
    return calendar.leftOut.empty() ? 0 : 1;
}

const RegisterCommand kExportIcs{
    {"export-ics", 90,
     "  export-ics [--hidden]\n"
     "                    print the schedule as an iCalendar file (UTF-8, CR LF) for calendar\n"
     "                    programs; repeating entries start on --date or later; hidden entries\n"
     "                    only with --hidden; lines that check rejects are left out and named\n",
     &RunExportIcs}};

}  // namespace
}  // namespace quendaris::cli
