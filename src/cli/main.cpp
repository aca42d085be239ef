// quendaris-cli: the terminal companion. It runs the very rules the main
// window runs, over the same files, and prints what the window would show.
// This file reads the common options and hands over to the command; each
// command lives in a file of its own.
#include <exception>
#include <iostream>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "cli/Cli.h"
#include "core/common/Bytes.h"
#include "core/common/Sjis.h"
#include "Version.h"
#include "core/store/ScheduleLine.h"

using namespace quendaris;
using namespace quendaris::cli;

namespace {

constexpr const char* kUsageHead = "Usage: quendaris-cli [options] COMMAND [ARGUMENTS]\n\nCommands:\n";

constexpr const char* kUsageTail = R"(
Options:
  --dir DIR         folder holding Quendari.dat, Quendari.ini and Quendari.his
                    (default: the folder of this program; for a copy installed
                    for the whole system, $XDG_DATA_HOME/quendaris32, by default
                    ~/.local/share/quendaris32)
  --date YYYY-MM-DD the start-up day (default: today)
  --time HH:MM      the clock time (default: now)
  --headers         prefix each view line with its 14-byte header and a tab
  --help            show this help
  --version         show the version

Messages the program would show in a box go to stderr, one per line.
Exit status: 0 done, 1 a rule refused or a message was shown, 2 the command
cannot run (usage, unreadable folder, the program is running, a file that
cannot be read or written). A command that changes the files either changes
them or leaves them exactly as they were: 0 means the change was saved, even
when lines starting "quendaris-cli: warning:" follow (the folder could not be
flushed, the day's Quendari.bak could not be made, the output could not be
written); 1 and 2 mean nothing was changed. Output is UTF-8.
)";

void PrintUsage()
{
    std::string text = kUsageHead;
    for (const auto& c : Commands()) text += c.usage;
    text += kUsageTail;
    std::cout << text;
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

}  // namespace

static int Run(int argc, char** argv)
{
    CliContext ctx;
    std::vector<std::string> args(argv + 1, argv + argc);
    bool optionsEnded = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= args.size()) return std::nullopt;
            return args[++i];
        };
        if (optionsEnded) {
            ctx.args.push_back(a);
        } else if (a == "--") {
            // Everything after belongs to the command as it is.
            optionsEnded = true;
            ctx.args.push_back(a);
        } else if (a == "--help" || a == "-h") {
            PrintUsage();
            return FinishOutput(0);
        } else if (a == "--version") {
            WriteOut("quendaris-cli " QUENDARIS_VERSION "\n");
            return FinishOutput(0);
        } else if (a == "--headers") {
            ctx.headers = true;
        } else if (a == "--dir") {
            auto v = value();
            if (!v || v->empty()) return UsageError("--dir needs a folder");
            ctx.dir = *v;
        } else if (a == "--date") {
            auto v = value();
            ctx.dateOption = v ? ParseIsoDate(*v) : std::nullopt;
            if (!ctx.dateOption) return UsageError("--date needs a real date as YYYY-MM-DD");
            // The week view looks seven days ahead; past this its dates would need a fifth year digit.
            using namespace std::chrono;
            if (sys_days{*ctx.dateOption} > sys_days{year{9999} / December / 24})
                return UsageError("--date must be 9999-12-24 or earlier, so that the week it shows stays within the year 9999");
        } else if (a == "--time") {
            auto v = value();
            ctx.timeOption = v ? ParseTime(*v) : std::nullopt;
            if (!ctx.timeOption) return UsageError("--time needs HH:MM");
        } else if (ctx.command.empty() && !(a.size() > 1 && a[0] == '-')) {
            ctx.command = a;
        } else {
            // The command's own options and arguments; it judges them itself.
            ctx.args.push_back(a);
        }
    }
    if (ctx.command.empty()) {
        for (const auto& a : ctx.args)
            if (a.size() > 1 && a[0] == '-' && a != "--") return UsageError("unknown option " + a);
        return UsageError("no command given");
    }
    for (const auto& c : Commands()) {
        if (ctx.command != c.name) continue;
        try {
            const int status = c.run(ctx);
            return FinishOutput(status, ctx.changed);
        } catch (const FileReadError& e) {
            // The data file could be opened but not read to its end.
            return Fail(e.what());
        }
    }
    return UsageError("unknown command " + ctx.command);
}

int main(int argc, char** argv)
{
    UseRetryingOutput();
    try {
        // Every command converts text; without the converters none can run,
        // and finding that out here means no conversion later can fail.
        if (auto reason = OpenConverters()) return Fail(ConverterProblemText(*reason));
        return Run(argc, argv);
    } catch (const std::bad_alloc&) {
        return Fail("out of memory");
    } catch (const std::exception& e) {
        // A last resort: a plain message and status 2, never an abort and a core dump.
        return Fail(std::string("cannot go on: ") + e.what());
    }
}
