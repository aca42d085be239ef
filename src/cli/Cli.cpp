#include "cli/Cli.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "core/common/Sjis.h"
#include "core/shell/ProgramFolder.h"

namespace quendaris::cli {

namespace {
std::vector<CommandInfo>& Registry()
{
    static std::vector<CommandInfo> commands;
    return commands;
}
}  // namespace

RegisterCommand::RegisterCommand(CommandInfo info)
{
    auto& all = Registry();
    all.insert(std::upper_bound(all.begin(), all.end(), info, [](const CommandInfo& a, const CommandInfo& b) { return a.order < b.order; }),
               info);
}

const std::vector<CommandInfo>& Commands() { return Registry(); }

int UsageError(const std::string& text)
{
    std::cerr << "quendaris-cli: " << text << "\nTry 'quendaris-cli --help'.\n";
    return 2;
}

int Fail(const std::string& text, int status)
{
    std::cerr << "quendaris-cli: " << text << '\n';
    return status;
}

namespace {
void PrefixLines(const std::string& prefix, const std::string& utf8)
{
    size_t from = 0;
    for (;;) {
        const size_t end = utf8.find('\n', from);
        std::cerr << prefix << utf8.substr(from, end == std::string::npos ? std::string::npos : end - from) << '\n';
        if (end == std::string::npos) break;
        from = end + 1;
    }
}
}  // namespace

int FailLines(const std::string& utf8, int status)
{
    PrefixLines("quendaris-cli: ", utf8);
    return status;
}

void WarnLines(const std::string& utf8) { PrefixLines("quendaris-cli: warning: ", utf8); }

void PrintMessages(const std::vector<std::string>& messages)
{
    for (const auto& m : messages) {
        std::string text = ToUtf8(m);
        for (char& c : text)
            if (c == '\r' || c == '\n') c = ' ';
        std::cerr << text << '\n';
    }
}

namespace {
int outputError = 0;  // the first reason stdout would not take the output
}

void WriteOut(const std::string& utf8)
{
    if (std::fwrite(utf8.data(), 1, utf8.size(), stdout) != utf8.size() || std::fflush(stdout) != 0)
        if (!outputError) outputError = errno;
}

int FinishOutput(int status)
{
    errno = 0;
    if (!std::cout.flush() && !outputError) outputError = errno;
    if (std::fflush(stdout) != 0 && !outputError) outputError = errno;
    // A full disk or a closed pipe must not pass for a finished command.
    if (!std::ferror(stdout) && !outputError) return status;
    return Fail(std::string("cannot write the output: ") + std::strerror(outputError ? outputError : EIO));
}

std::optional<int> CliContext::OpenFolder()
{
    folder = dir.empty() ? ProgramFolder() : dir;
    struct stat st {};
    const int statError = stat(folder.c_str(), &st) != 0 ? errno : (S_ISDIR(st.st_mode) ? 0 : ENOTDIR);
    if (statError != 0 || access(folder.c_str(), R_OK | X_OK) != 0)
        return Fail(folder + ": " + std::strerror(statError ? statError : errno));

    // The clock: the given day and time, each defaulting to the real ones.
    const LocalTime now = SystemClock().Now();
    date = dateOption.value_or(DateOf(now));
    const auto sinceMidnight = now - std::chrono::floor<std::chrono::days>(now);
    const LocalTime at =
        MakeLocalTime(date) + (timeOption ? std::chrono::hours{timeOption->first} + std::chrono::minutes{timeOption->second}
                                          : std::chrono::duration_cast<std::chrono::minutes>(sinceMidnight));
    clock = std::make_unique<FixedClock>(at);
    PrepareStartup(state, date, folder);
    return std::nullopt;
}

FileLinesRead CliContext::ReadDataFile() const { return ReadFileLines(state.paths.data); }

std::optional<int> CliContext::ReadScheduleForViews()
{
    FileLinesRead read = ReadDataFile();
    if (read.error) return Fail(*read.error);
    scheduleLines = std::move(read.lines);
    FillBuiltInEvents(state);
    return std::nullopt;
}

std::optional<int> CliContext::TakeWriterLock()
{
    writerGuard = std::make_unique<InstanceGuard>(InstanceGuard::LockPathFor("QUENDARIS"));
    const std::string folder = dir.empty() ? ProgramFolder() : dir;
    if (!writerGuard->HeldElsewhere()) folderGuard = std::make_unique<FolderGuard>(folder, MakeFilePaths(folder).data);
    if (writerGuard->HeldElsewhere() || folderGuard->HeldElsewhere())
        return Fail("the program is running; close it or use the window");
    if (!writerGuard->Acquired()) return Fail(writerGuard->Error());
    return std::nullopt;
}

bool ArgReader::Flag(const std::string& name)
{
    const auto end = std::find(args_.begin(), args_.end(), "--");
    const auto it = std::find(args_.begin(), end, name);
    if (it == end) return false;
    args_.erase(it);
    return true;
}

std::optional<std::string> ArgReader::Value(const std::string& name)
{
    const auto end = std::find(args_.begin(), args_.end(), "--");
    const auto it = std::find(args_.begin(), end, name);
    if (it == end) return std::nullopt;
    if (it + 1 == end) {
        if (error_.empty()) error_ = name + " needs a value";
        args_.erase(it);
        return std::nullopt;
    }
    std::string value = *(it + 1);
    args_.erase(it, it + 2);
    return value;
}

std::optional<std::vector<std::string>> ArgReader::Positional()
{
    if (!error_.empty()) return std::nullopt;
    std::vector<std::string> out;
    bool optionsEnded = false;
    for (const auto& a : args_) {
        if (!optionsEnded && a == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && a.size() > 1 && a[0] == '-') {
            error_ = "unknown option " + a;
            return std::nullopt;
        } else {
            out.push_back(a);
        }
    }
    return out;
}

std::optional<int> ExpectCount(const std::vector<std::string>& positional, size_t min, size_t max, const std::string& missing)
{
    if (positional.size() > max) return UsageError("unexpected argument " + positional[max]);
    if (positional.size() < min) return UsageError(missing);
    return std::nullopt;
}

}  // namespace quendaris::cli
