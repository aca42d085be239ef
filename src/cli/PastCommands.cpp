// past: the entries the closing question would offer, and their removal.
#include <string>
#include <vector>

#include "cli/Cli.h"
#include "core/common/Sjis.h"
#include "core/mainwin/PastEntries.h"

namespace quendaris::cli {
namespace {

int RunPast(CliContext& ctx)
{
    ArgReader reader(ctx.args);
    const bool remove = reader.Flag("--delete");
    auto positional = reader.Positional();
    if (!positional) return UsageError(reader.error());
    if (auto rc = ExpectCount(*positional, 0, 0, "")) return *rc;
    // The lock comes first, so the list read below is the one the save replaces.
    if (remove) {
        // Only --delete writes, so only it takes the writer's lock. A plain listing reads without
        // the lock.
        if (auto rc = ctx.TakeWriterLock()) return *rc;
    }
    if (auto rc = ctx.OpenFolder()) return *rc;

    AppState& state = ctx.state;
    if (auto error = LoadSchedule(state)) return Fail(*error);
    if (!remove) {
        const std::vector<std::string> past = CountPastEntries(state.schedule, state.today);
        std::string out;
        for (const auto& line : past) out += ShownText(line) + '\n';
        WriteOut(out);
        // Status 1 when past entries exist, so a script can tell whether --delete would have
        // anything to remove.
        return past.empty() ? 0 : 1;
    }

    const PastRemoval removal = DeletePastEntries(state);
    // A failed removal ends through FailLines. A warning is printed, but the count is still
    // reported and the status stays 0.
    if (removal.error) return FailLines(*removal.error);
    if (removal.warning) WarnLines(*removal.warning);
    // Prints the count alone, as in "removed 3".
    ctx.ReportChange("removed " + std::to_string(removal.removed.size()) + "\n");
    return 0;
}

const RegisterCommand kPast{{"past", 40,
                             "  past [--delete]   print the past entries that closing the window would offer\n"
                             "                    to remove (exit 1 when there are some); --delete removes\n"
                             "                    them as its delete button does and prints how many\n",
                             &RunPast}};

}  // namespace
}  // namespace quendaris::cli
