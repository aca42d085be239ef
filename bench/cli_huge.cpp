// The terminal companion on a very large file, written by the program, the
// same lines shuffled, and shuffled with lines the views cannot evaluate.
// First every view's output is compared with what the store loaded whole
// gives (the window's way); then the times are set beside reading the file
// (wc -l) and beside remind on the same entries, all measured in the same
// rounds, so the ratios hold on a busy machine too.
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "core/common/Sjis.h"
#include "core/eval/TodayView.h"
#include "core/eval/WeekView.h"
#include "core/shell/AppState.h"
#include "core/eval/Clock.h"
#include "core/store/DataFile.h"
#include "core/store/FileLines.h"
#include "core/store/ScheduleLine.h"

using namespace quendaris;
using namespace std::chrono;
namespace fs = std::filesystem;

namespace quendaris::bench {
namespace {

const char* const kDate = "2024-05-08";

struct DataFile {
    const char* name;
    const char* what;
    bool timed;
    std::string folder;
};

// Lines each scan of the views stops at: a kind that is no number (entries
// due today), a start date that is no day (periods), lead days that are no
// number (advance notices), and a one-off date that is no day (the week).
std::vector<std::string> BadLines()
{
    return {Sj("@@/@@/08 00 X 壊れた種類"), Sj("24/05/20 00 6 旅 ▼FROM▼24/13/01"), Sj("24/05/12 0X 1 日数"),
            Sj("24/05/32 00 1 ない日")};
}

// The same entry for remind: a one-off date, a yearly or monthly day, a
// weekday, the n-th or last weekday, or every day of a period, each with its
// lead days as the days of warning. Hidden entries are left out.
std::string RemindLine(std::string_view line)
{
    static const char* const weekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    if (ScheduleLine::IsHidden(line)) return "";
    const auto iso = [](std::string_view yymmdd) {
        const int year = FullYear(std::stoi(std::string(yymmdd.substr(0, 2))));
        return std::to_string(year) + "-" + std::string(yymmdd.substr(3, 2)) + "-" + std::string(yymmdd.substr(6, 2));
    };
    const int lead = std::stoi(std::string(ScheduleLine::LeadDays(line)));
    const std::string warn = lead > 0 ? " +" + std::to_string(lead) : "";
    std::string body(ScheduleLine::Body(line));
    std::string when;
    switch (ScheduleLine::KindDigit(line)[0]) {
    case '1': when = iso(ScheduleLine::DateKey(line)); break;
    case '2': when = std::string(Columns(line, 7, 8)) + " " + months[std::stoi(std::string(Columns(line, 4, 5))) - 1]; break;
    case '3': when = std::string(Columns(line, 7, 8)); break;
    case '4': when = weekdays[line[7] - '1']; break;
    case '5': {
        const int nth = line[6] - 'A';
        when = std::string(weekdays[line[7] - '1']) + (nth == 5 ? " 1 --7" : " " + std::to_string(1 + 7 * nth));
        break;
    }
    case '6': {
        const size_t marker = body.find(StartMarker());
        const std::string_view start = std::string_view(body).substr(marker + StartMarker().size(), 8);
        when = iso(start) + " *1 UNTIL " + iso(ScheduleLine::DateKey(line));
        body.resize(marker);
        break;
    }
    default: return "";
    }
    return "REM " + when + warn + " MSG " + ToUtf8(body) + "\n";
}

// What the command printed before the views read a file's lines as it holds
// them: today's or the week view of the loaded store, one displayed line per
// line, the messages on stderr, exit status 1 after a message.
struct Expected {
    std::string out, err;
    int status = 0;
};

Expected FromLoadedStore(const std::string& folder, bool week, bool& sameInFileOrder)
{
    AppState state;
    PrepareStartup(state, kToday, folder + "/");
    FillBuiltInEvents(state);
    Expected e;
    if (auto error = LoadSchedule(state)) {
        e.status = 2;
        return e;
    }
    const FixedClock clock(MakeLocalTime(kToday, 9, 0));
    const std::vector<ViewRow> previous;
    const ViewInputs in{state.schedule, state.today, state.settings, state.builtIns, clock, previous};
    const ViewResult view = week ? BuildWeekList(in) : BuildTodayList(in);
    for (const auto& row : view.rows) e.out += ToUtf8(row.text) + '\n';
    for (const auto& m : view.messages) {
        std::string text = ToUtf8(m);
        std::replace_if(text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
        e.err += text + '\n';
    }
    e.status = view.messages.empty() ? 0 : 1;

    // The same in this process, reading the file's lines in the file's order.
    const FileLinesRead file = ReadFileLines(state.paths.data);
    const ViewInputs fileIn{file.lines, state.today, state.settings, state.builtIns, clock, previous};
    sameInFileOrder = (week ? BuildWeekList(fileIn) : BuildTodayList(fileIn)) == view;
    return e;
}

std::string Slurp(const std::string& path)
{
    std::string bytes;
    ReadWhole(path, bytes);
    return bytes;
}

double Ratio(double a, double b) { return b > 0 ? a / b : 0; }

void Run(const Config& cfg, const std::string& folder, Shared&)
{
    if (cfg.cliPath.empty() || access(cfg.cliPath.c_str(), X_OK) != 0) {
        std::printf("c) skipped: no quendaris-cli at '%s' (pass its path as an argument)\n", cfg.cliPath.c_str());
        return;
    }
    std::vector<DataFile> files = {{"written", "as the program writes it", true, folder + "/written"},
                                   {"shuffled", "the same lines in random order", true, folder + "/shuffled"},
                                   {"bad", "shuffled, with lines no view can evaluate", false, folder + "/bad"}};
    const std::string remindFile = folder + "/entries.rem";
    {
        std::vector<std::string> lines = LineMaker(2).Lines(cfg.cliLines);
        std::string remind;
        for (const auto& line : lines) remind += RemindLine(line);
        std::FILE* f = std::fopen(remindFile.c_str(), "wb");
        if (f) {
            std::fwrite(remind.data(), 1, remind.size(), f);
            std::fclose(f);
        }
        std::vector<std::string> sorted = lines;
        SortLines(sorted);
        std::vector<std::string> bad = lines;
        std::mt19937 random(5);
        for (const auto& line : BadLines())
            for (int copies = 0; copies < 3; ++copies) bad.insert(bad.begin() + std::ptrdiff_t(random() % bad.size()), line);
        const std::vector<std::string>* content[] = {&sorted, &lines, &bad};
        for (size_t i = 0; i < files.size(); ++i) {
            fs::create_directories(files[i].folder);
            if (auto error = WriteTextLines(files[i].folder + "/Quendari.dat", *content[i])) {
                std::printf("c) cannot write the data file: %s\n", error->c_str());
                return;
            }
        }
    }
    const double fileMb = MegaBytes(double(fs::file_size(files[0].folder + "/Quendari.dat")));
    std::printf("c) quendaris-cli on %zu lines (%.1f MB), today = %s\n", cfg.cliLines, fileMb, kDate);

    // The outputs first: each view of each file as the loaded store gives it.
    bool allSame = true;
    const std::string out = folder + "/out.txt";
    const std::string err = folder + "/err.txt";
    for (const auto& file : files) {
        for (const char* view : {"today", "week"}) {
            bool sameInProcess = false;
            const Expected e = FromLoadedStore(file.folder, std::string(view) == "week", sameInProcess);
            const auto run = RunCli(cfg.cliPath, {"--dir", file.folder, "--date", kDate, view}, out, err);
            const int status = run && WIFEXITED(run->status) ? WEXITSTATUS(run->status) : -1;
            const bool same = sameInProcess && Slurp(out) == e.out && Slurp(err) == e.err && status == e.status;
            allSame = allSame && same;
            size_t rows = size_t(std::count(e.out.begin(), e.out.end(), '\n'));
            std::printf("   %-8s %-5s %6zu lines, %zu message(s): %s\n", file.name, view, rows,
                        size_t(std::count(e.err.begin(), e.err.end(), '\n')),
                        same ? "byte for byte as from the loaded store" : "DIFFERENT from the loaded store");
        }
    }
    if (!allSame) std::printf("   the views differ: no times are given\n");
    // The children inherit what this process holds when it forks: give the memory back first.
    malloc_trim(0);
    if (!allSame) return;

    // Then the times, every program once per round, so that each ratio
    // compares runs made side by side.
    const bool withRemind = HasProgram("remind");
    std::map<std::string, std::vector<double>> wall;
    std::map<std::string, double> peak;
    const auto timed = [&](const std::string& key, const std::string& program, const std::vector<std::string>& args) {
        auto run = RunCli(program, args);
        if (!run) return;
        wall[key].push_back(run->wallMs);
        peak[key] = std::max(peak[key], run->peakMb);
    };
    for (int round = 0; round < cfg.cliRuns; ++round) {
        for (const auto& file : files) {
            if (!file.timed) continue;
            const std::string data = file.folder + "/Quendari.dat";
            const std::string key = file.name;
            timed(key + " wc", "wc", {"-l", data});
            for (const char* command : {"today", "week", "check"})
                timed(key + " " + command, cfg.cliPath, {"--dir", file.folder, "--date", kDate, command});
        }
        if (withRemind) timed("remind", "remind", {"-q", remindFile, kDate});
    }
    const double remindMs = withRemind ? Median(wall["remind"]) : 0;
    for (const auto& file : files) {
        if (!file.timed) continue;
        const std::string key = file.name;
        const double wcMs = Median(wall[key + " wc"]);
        std::printf("   %s (%s): wc -l %.1f ms (median of %d)\n", file.name, file.what, wcMs, cfg.cliRuns);
        for (const char* command : {"today", "week", "check"}) {
            const double ms = Median(wall[key + " " + command]);
            const double mb = peak[key + " " + command];
            const double wcTarget = std::string(command) == "check" ? 15 : 25;
            std::printf("     %-6s %8.1f ms  %5.1fx wc -l (target <= %.0fx: %s)", command, ms, Ratio(ms, wcMs), wcTarget,
                        Verdict(Ratio(ms, wcMs), wcTarget + 1e-9));
            if (withRemind && std::string(command) != "check")
                std::printf("  %.3fx remind (target <= 0.15x: %s)", Ratio(ms, remindMs), Verdict(Ratio(ms, remindMs), 0.15 + 1e-9));
            std::printf("\n            peak %.1f MB = %.2fx the file (target <= 2x: %s)\n", mb, Ratio(mb, fileMb),
                        Verdict(Ratio(mb, fileMb), 2 + 1e-9));
        }
    }
    if (withRemind)
        std::printf("   remind -q on the same entries: %.1f ms (median of %d), peak %.1f MB\n", remindMs, cfg.cliRuns,
                    peak["remind"]);
    else
        std::printf("   remind is not installed: no ratio to it (make bench installs it)\n");
}

const RegisterTopic kTopic{{"cli", 30, &Run}};

}  // namespace
}  // namespace quendaris::bench
