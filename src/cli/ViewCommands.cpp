// The reading commands: check, today, week and heading.
#include <iostream>
#include <string>
#include <vector>

#include "cli/Cli.h"
#include "core/common/Sjis.h"
#include "core/eval/LineCheck.h"
#include "core/eval/TodayView.h"
#include "core/eval/WeekView.h"
#include "core/store/DataFile.h"
#include "core/store/ScheduleList.h"

namespace quendaris::cli {
namespace {

int RunCheck(CliContext& ctx)
{
    ArgReader reader(ctx.args);
    auto positional = reader.Positional();
    if (!positional) return UsageError(reader.error());
    if (auto rc = ExpectCount(*positional, 0, 0, "")) return *rc;
    if (auto rc = ctx.OpenFolder()) return *rc;

    auto read = ReadTextLines(ctx.state.paths.data);
    if (read.error) return Fail(*read.error);
    bool fine = true;
    for (size_t i = 0; i < read.lines.size(); ++i) {
        for (const auto& problem : LineProblems(read.lines[i])) {
            std::cerr << "Quendari.dat:" << i + 1 << ": " << problem << '\n';
            fine = false;
        }
    }
    std::cout << "hidden: " << ValidateScheduleList(read.lines).hidden << '\n';
    return fine ? 0 : 1;
}

// today, week, and heading today|week.
int RunView(CliContext& ctx)
{
    ArgReader reader(ctx.args);
    auto positional = reader.Positional();
    if (!positional) return UsageError(reader.error());
    const bool heading = ctx.command == "heading";
    if (heading) {
        if (positional->empty() || ((*positional)[0] != "today" && (*positional)[0] != "week"))
            return UsageError("heading needs 'today' or 'week'");
        if (auto rc = ExpectCount(*positional, 1, 1, "")) return *rc;
    } else if (auto rc = ExpectCount(*positional, 0, 0, "")) {
        return *rc;
    }
    if (auto rc = ctx.OpenFolder()) return *rc;

    AppState& state = ctx.state;
    if (auto error = LoadSchedule(state)) return Fail(*error);
    FillBuiltInEvents(state);
    const std::vector<ViewRow> previous;
    const ViewInputs in{state.schedule, state.today, state.settings, state.builtIns, *ctx.clock, previous};
    const bool week = ctx.command == "week" || (heading && (*positional)[0] == "week");
    const ViewResult view = week ? BuildWeekList(in) : BuildTodayList(in);
    std::string out;
    if (heading) {
        out = ToUtf8(view.heading) + '\n';
    } else {
        for (const auto& row : view.rows) {
            if (ctx.headers) out += ToUtf8(row.head) + '\t';
            out += ToUtf8(row.text) + '\n';
        }
    }
    WriteOut(out);
    PrintMessages(view.messages);
    return view.messages.empty() ? 0 : 1;
}

const RegisterCommand kCheck{{"check", 10,
                              "  check             check every line of Quendari.dat: problems go to stderr as\n"
                              "                    \"Quendari.dat:LINE: reason\", \"hidden: N\" to stdout\n",
                              &RunCheck}};
const RegisterCommand kToday{{"today", 20, "  today             print today's view, one displayed line per line\n", &RunView}};
const RegisterCommand kWeek{{"week", 21, "  week              print the week view, one displayed line per line\n", &RunView}};
const RegisterCommand kHeading{
    {"heading", 22, "  heading VIEW      print the heading the main window shows for VIEW (today or week)\n", &RunView}};

}  // namespace
}  // namespace quendaris::cli
