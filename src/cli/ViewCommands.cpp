// The reading commands: check, today, week and heading.
#include <iostream>
#include <string>
#include <vector>

#include "cli/Cli.h"
#include "core/common/Bytes.h"
#include "core/common/Sjis.h"
#include "core/eval/LineCheck.h"
#include "core/eval/TodayView.h"
#include "core/eval/WeekView.h"
#include "core/store/FileLines.h"
#include "core/store/HolidayFile.h"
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

    const FileLinesRead read = ctx.ReadDataFile();
    if (read.error) return Fail(*read.error);
    std::string problems;
    Validation check;
    read.lines.ForEach([&](size_t i, std::string_view line) {
        check.Add(line);
        for (const auto& problem : LineProblems(line)) problems += "Quendari.dat:" + std::to_string(i + 1) + ": " + problem + '\n';
    });
    // The holiday list beside the program: one that cannot be used leaves the computed days in its place.
    const HolidayFile holidays = ReadHolidayFile(ctx.state.paths.folder + std::string(kHolidayFileName));
    if (const auto& p = holidays.problem)
        problems += std::string(kHolidayFileName) + (p->line ? ":" + std::to_string(p->line) : "") + ": " + p->reason + '\n';
    std::cerr << problems;
    std::cout << "hidden: " << check.hidden << '\n';
    return problems.empty() ? 0 : 1;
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

    if (auto rc = ctx.ReadScheduleForViews()) return *rc;
    const bool week = ctx.command == "week" || (heading && (*positional)[0] == "week");
    const ViewResult view = week ? BuildWeekList(ctx.ViewsInputs()) : BuildTodayList(ctx.ViewsInputs());
    // Converted a batch of lines at a time: tabs and line ends are never part
    // of a two-byte character, so this gives what converting row by row gives.
    std::string out;
    const auto flush = [&] {
        WriteOut(ToUtf8(out));
        out.clear();
    };
    if (heading) {
        out = EscapeControlBytes(view.heading) + '\n';
    } else {
        for (const auto& row : view.rows) {
            // A file's control bytes are shown, never sent to the terminal as they are.
            if (ctx.headers) out.append(EscapeControlBytes(row.head)).append(1, '\t');
            out.append(EscapeControlBytes(row.text)).append(1, '\n');
            if (out.size() >= 65536) flush();
        }
    }
    flush();
    const std::vector<std::string> messages = AllMessages(view);
    PrintMessages(messages);
    return messages.empty() ? 0 : 1;
}

const RegisterCommand kCheck{{"check", 10,
                              "  check             check every line of Quendari.dat, and the holiday list\n"
                              "                    syukujitsu.csv when there is one: problems go to stderr as\n"
                              "                    \"FILE:LINE: reason\", \"hidden: N\" to stdout\n",
                              &RunCheck}};
const RegisterCommand kToday{{"today", 20, "  today             print today's view, one displayed line per line\n", &RunView}};
const RegisterCommand kWeek{{"week", 21, "  week              print the week view, one displayed line per line\n", &RunView}};
const RegisterCommand kHeading{
    {"heading", 22, "  heading VIEW      print the heading the main window shows for VIEW (today or week)\n", &RunView}};

}  // namespace
}  // namespace quendaris::cli
