// quendaris-cli: the terminal companion. It runs the very rules the main
// window runs, over the same files, and prints what the window would show.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "core/common/Bytes.h"
#include "core/common/Sjis.h"
#include "core/store/ScheduleLine.h"
#include "core/eval/LineCheck.h"
#include "core/eval/TodayView.h"
#include "core/eval/WeekView.h"
#include "core/shell/AppState.h"
#include "core/shell/Clock.h"
#include "core/shell/ProgramFolder.h"
#include "core/store/DataFile.h"
#include "core/store/ScheduleList.h"

using namespace quendaris;

namespace {

constexpr const char* kUsage = R"(Usage: quendaris-cli [options] COMMAND

Commands:
  check             check every line of Quendari.dat: problems go to stderr as
                    "Quendari.dat:LINE: reason", "hidden: N" to stdout
  today             print today's view, one displayed line per line
  week              print the week view, one displayed line per line
  heading VIEW      print the heading the main window shows for VIEW (today or week)

Options:
  --dir DIR         folder holding Quendari.dat, Quendari.ini and Quendari.his
                    (default: the folder of this program)
  --date YYYY-MM-DD the start-up day (default: today)
  --time HH:MM      the clock time used by the week heading (default: now)
  --headers         prefix each view line with its 14-byte header and a tab
  --help            show this help

Messages the program would show in a box go to stderr, one per line.
Exit status: 0 fine, 1 a problem was found or a message shown, 2 usage error
or unreadable folder. Output is UTF-8.
)";

struct Options {
    std::string dir;
    std::optional<std::chrono::year_month_day> date;
    std::optional<std::pair<int, int>> time;
    bool headers = false;
    std::string command;
    std::string argument;
};

int UsageError(const std::string& text)
{
    std::cerr << "quendaris-cli: " << text << "\nTry 'quendaris-cli --help'.\n";
    return 2;
}

std::optional<std::chrono::year_month_day> ParseIsoDate(const std::string& text)
{
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    // Digits only: the number reader would also take a sign or blanks ("-024-05-08").
    for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
    std::string slashed = text;
    slashed[4] = slashed[7] = '/';
    return ReadDate(slashed);
}

std::optional<std::pair<int, int>> ParseTime(const std::string& text)
{
    if (text.size() != 5 || text[2] != ':') return std::nullopt;
    for (size_t i : {0, 1, 3, 4})
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
    auto h = ReadNumber(text.substr(0, 2));
    auto m = ReadNumber(text.substr(3, 2));
    if (!h || !m || *h > 23 || *m > 59) return std::nullopt;
    return std::pair{*h, *m};
}

void PrintMessages(const std::vector<std::string>& messages)
{
    for (const auto& m : messages) {
        std::string text = ToUtf8(m);
        for (char& c : text)
            if (c == '\r' || c == '\n') c = ' ';
        std::cerr << text << '\n';
    }
}

int RunCheck(const AppState& state)
{
    auto read = ReadTextLines(state.paths.data);
    if (read.error) {
        std::cerr << "quendaris-cli: " << *read.error << '\n';
        return 2;
    }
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

int RunView(AppState& state, const Clock& clock, const Options& opt)
{
    if (auto error = LoadSchedule(state)) {
        std::cerr << "quendaris-cli: " << *error << '\n';
        return 2;
    }
    FillBuiltInEvents(state);
    const std::vector<ViewRow> previous;
    const ViewInputs in{state.schedule, state.today, state.settings, state.builtIns, clock, previous};
    const bool week = opt.command == "week" || (opt.command == "heading" && opt.argument == "week");
    const ViewResult view = week ? BuildWeekList(in) : BuildTodayList(in);
    std::string out;
    if (opt.command == "heading") {
        out = ToUtf8(view.heading) + '\n';
    } else {
        for (const auto& row : view.rows) {
            if (opt.headers) out += ToUtf8(row.head) + '\t';
            out += ToUtf8(row.text) + '\n';
        }
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fflush(stdout);
    PrintMessages(view.messages);
    return view.messages.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    Options opt;
    std::vector<std::string> args(argv + 1, argv + argc);
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](const char* name) -> std::optional<std::string> {
            if (i + 1 >= args.size()) return std::nullopt;
            (void)name;
            return args[++i];
        };
        if (a == "--help" || a == "-h") {
            std::cout << kUsage;
            return 0;
        } else if (a == "--headers") {
            opt.headers = true;
        } else if (a == "--dir") {
            auto v = value("--dir");
            if (!v || v->empty()) return UsageError("--dir needs a folder");
            opt.dir = *v;
        } else if (a == "--date") {
            auto v = value("--date");
            opt.date = v ? ParseIsoDate(*v) : std::nullopt;
            if (!opt.date) return UsageError("--date needs a real date as YYYY-MM-DD");
        } else if (a == "--time") {
            auto v = value("--time");
            opt.time = v ? ParseTime(*v) : std::nullopt;
            if (!opt.time) return UsageError("--time needs HH:MM");
        } else if (!a.empty() && a[0] == '-') {
            return UsageError("unknown option " + a);
        } else if (opt.command.empty()) {
            opt.command = a;
        } else if (opt.command == "heading" && opt.argument.empty()) {
            opt.argument = a;
        } else {
            return UsageError("unexpected argument " + a);
        }
    }
    if (opt.command.empty()) return UsageError("no command given");
    if (opt.command != "check" && opt.command != "today" && opt.command != "week" && opt.command != "heading")
        return UsageError("unknown command " + opt.command);
    if (opt.command == "heading" && opt.argument != "today" && opt.argument != "week")
        return UsageError("heading needs 'today' or 'week'");

    const std::string folder = opt.dir.empty() ? ProgramFolder() : opt.dir;
    struct stat st {};
    const int statError = stat(folder.c_str(), &st) != 0 ? errno : (S_ISDIR(st.st_mode) ? 0 : ENOTDIR);
    if (statError != 0 || access(folder.c_str(), R_OK | X_OK) != 0) {
        std::cerr << "quendaris-cli: " << folder << ": " << std::strerror(statError ? statError : errno) << '\n';
        return 2;
    }

    // The clock: the given day and time, each defaulting to the real ones.
    const LocalTime now = SystemClock().Now();
    const auto date = opt.date.value_or(DateOf(now));
    const auto sinceMidnight = now - std::chrono::floor<std::chrono::days>(now);
    LocalTime at = MakeLocalTime(date) + (opt.time ? std::chrono::hours{opt.time->first} + std::chrono::minutes{opt.time->second}
                                                   : std::chrono::duration_cast<std::chrono::minutes>(sinceMidnight));
    const FixedClock clock(at);

    AppState state;
    PrepareStartup(state, date, folder);
    if (opt.command == "check") return RunCheck(state);
    return RunView(state, clock, opt);
}
