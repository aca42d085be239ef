// print: today's schedule as the print button lays it out, as text lines a
// user can hand to a printer (lpr) or read.
#include <string>
#include <vector>

#include "cli/Cli.h"
#include "core/common/Sjis.h"
#include "core/eval/TodayView.h"
#include "core/print/Printout.h"

namespace quendaris::cli {
namespace {

int RunPrint(CliContext& ctx)
{
    ArgReader reader(ctx.args);
    auto positional = reader.Positional();
    if (!positional) return UsageError(reader.error());
    if (auto rc = ExpectCount(*positional, 0, 0, "")) return *rc;
    if (auto rc = ctx.OpenFolder()) return *rc;

    AppState& state = ctx.state;
    if (auto rc = ctx.ReadScheduleForViews()) return *rc;
    const ViewResult view = BuildTodayList(ctx.ViewsInputs());
    // Messages from building the view are held back and printed after the printout, joined by the
    // date messages.
    std::vector<std::string> messages = AllMessages(view);
    // When there is nothing to print, the reason joins the messages, no printout is written, and
    // the status is 1.
    if (auto nothing = NothingToPrint(view.rows)) {
        messages.push_back(*nothing);
        PrintMessages(messages);
        return 1;
    }
    MessageList dateMessages;
    std::string out;
    // BuildPrintout gets the clock's own date rather than --date, and it adds its date messages to
    // dateMessages.
    for (const auto& line : BuildPrintout(view.rows, state.settings, DateOf(ctx.clock->Now()), dateMessages))
        out += ShownText(line) + '\n';
    WriteOut(out);
    messages.insert(messages.end(), dateMessages.messages.begin(), dateMessages.messages.end());
    PrintMessages(messages);
    // Status 1 when any message was shown, even though the printout was written in full.
    return messages.empty() ? 0 : 1;
}

const RegisterCommand kPrint{{"print", 23,
                              "  print             print today's schedule as the print button lays it out:\n"
                              "                    heading, numbered entries, time chart and memo lines\n",
                              &RunPrint}};

}  // namespace
}  // namespace quendaris::cli
