// history and restore: the lines of Quendari.his, newest first, and one of
// them added back to the schedule by the window's own restore.
#include <string>

#include "cli/Cli.h"
#include "cli/EditSupport.h"
#include "core/common/Sjis.h"
#include "core/setup/Restore.h"

namespace quendaris::cli {
namespace {

int RunHistory(CliContext& ctx)
{
    ArgReader reader(ctx.args);
    auto positional = reader.Positional();
    if (!positional) return UsageError(reader.error());
    if (auto rc = ExpectCount(*positional, 0, 0, "")) return *rc;
    if (auto rc = ctx.OpenFolder()) return *rc;
    const HistoryEntries history = ReadHistoryNewestFirst(ctx.state.paths.history);
    if (history.error) return Fail(*history.error);
    std::string out;
    // Each line is its number, a tab, then the entry. The number is what restore takes, counted
    // from 1 with the newest entry first.
    for (const auto& entry : history.entries) out += std::to_string(entry.number) + '\t' + ShownText(entry.line) + '\n';
    WriteOut(out);
    return 0;
}

int RunRestore(CliContext& ctx)
{
    ArgReader reader(ctx.args);
    auto positional = reader.Positional();
    if (!positional) return UsageError(reader.error());
    if (auto rc = ExpectCount(*positional, 1, 1, "restore needs the line number N of 'history'")) return *rc;
    // LineNumber turns away empty text, non-digits, more than nine digits and 0, so *n is at least
    // 1 from here on.
    const auto n = LineNumber((*positional)[0]);
    if (!n) return UsageError("restore needs the line number N of 'history', from 1");
    // The history is read under the lock too, so its numbers are those of the file as it stands.
    if (auto rc = OpenForWriting(ctx)) return *rc;
    AppState& state = ctx.state;
    const HistoryEntries history = ReadHistoryNewestFirst(state.paths.history);
    if (history.error) return Fail(*history.error);
    // Numbers count from 1, so line n is entries[n - 1]. With three entries, 3 picks the oldest
    // and 4 is refused.
    if (*n > history.entries.size())
        return Fail("there is no line " + std::to_string(*n) + " in the history; it has " + std::to_string(history.entries.size()));

    // Any question the restore asks gets the answer that changes nothing. Its messages decide the
    // exit status.
    TerminalDialogs dialogs;
    const EditResult result = RestoreEntry(state, dialogs, history.entries[*n - 1].line);
    // Only an inserted line is reported. It is read back from the schedule at the row the restore
    // returned, so the stored form is what gets printed.
    if (result.change == ListChange::Inserted) ctx.ReportChange(ShownText(state.schedule[result.row]) + '\n');
    // The status is 2 when a file failed and 1 when a message was shown, even if the line was
    // added; otherwise it is 0.
    return dialogs.Status();
}

const RegisterCommand kHistory{{"history", 57,
                                "  history           print the lines of Quendari.his (deleted entries) as\n"
                                "                    \"N<TAB>line\", newest first, N from 1\n",
                                &RunHistory}};
const RegisterCommand kRestore{{"restore", 58,
                                "  restore N         add line N of 'history' back to the schedule with the\n"
                                "                    setup window's checks (a hidden entry stays hidden) and\n"
                                "                    print the stored line; Quendari.his is left as it is\n",
                                &RunRestore}};

}  // namespace
}  // namespace quendaris::cli
