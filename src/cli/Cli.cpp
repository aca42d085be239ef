#include "cli/Cli.h"

#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cstring>
#include <iostream>
#include <streambuf>

#include "core/common/Bytes.h"
#include "core/common/Retry.h"
#include "core/common/SafeSave.h"
#include "core/common/Sjis.h"
#include "core/shell/CalendarPass.h"
#include "core/shell/DataFolder.h"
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

std::string ShownText(std::string_view cp932) { return ToUtf8(EscapeControlBytes(cp932)); }

void PrintMessages(const std::vector<std::string>& messages, std::string_view prefix)
{
    for (const auto& m : messages) {
        std::string text = m;
        for (char& c : text)
            if (c == '\r' || c == '\n') c = ' ';
        std::cerr << prefix << ShownText(text) << '\n';
    }
}

namespace {

// A stream buffer writing straight to a descriptor. The C library's streams
// give up, and drop what they held, when a signal interrupts a write; this
// one makes the call again and goes on after a short write, so output is
// never lost or cut for want of a retry. The first failure is kept.
class DescriptorBuffer : public std::streambuf {
public:
    explicit DescriptorBuffer(int fd) : fd_(fd) { setp(buffer_, buffer_ + sizeof buffer_); }

    int Error() const { return error_; }

protected:
    int_type overflow(int_type c) override
    {
        if (!Drain()) return traits_type::eof();
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
        return c;
    }

    std::streamsize xsputn(const char* s, std::streamsize n) override
    {
        // A large piece goes out at once rather than through the buffer.
        if (n < epptr() - pptr()) {
            traits_type::copy(pptr(), s, size_t(n));
            pbump(int(n));
            return n;
        }
        if (!Drain() || !WriteAll(s, size_t(n))) return 0;
        return n;
    }

    int sync() override { return Drain() ? 0 : -1; }

private:
    bool Drain()
    {
        const size_t n = size_t(pptr() - pbase());
        setp(buffer_, buffer_ + sizeof buffer_);
        return WriteAll(buffer_, n);
    }

    bool WriteAll(const char* data, size_t n)
    {
        if (error_) return false;
        while (n > 0) {
            const ssize_t done = RetryEintr([&] { return ::write(fd_, data, n); });
            if (done < 0) {
                error_ = errno;
                return false;
            }
            data += done;
            n -= size_t(done);
        }
        return true;
    }

    int fd_;
    int error_ = 0;
    char buffer_[8192];
};

// Never destroyed: the standard streams may still be flushed as the process ends.
DescriptorBuffer* const outBuffer = new DescriptorBuffer(STDOUT_FILENO);
DescriptorBuffer* const errBuffer = new DescriptorBuffer(STDERR_FILENO);

}  // namespace

void UseRetryingOutput()
{
    std::cout.rdbuf(outBuffer);
    std::cerr.rdbuf(errBuffer);
}

void WriteOut(const std::string& utf8)
{
    std::cout.write(utf8.data(), std::streamsize(utf8.size()));
    std::cout.flush();
}

int FinishOutput(int status, bool changed)
{
    std::cout.flush();
    // A full disk or a closed pipe must not pass for a finished command.
    if (std::cout && !outBuffer->Error()) return status;
    const std::string reason = std::strerror(outBuffer->Error() ? outBuffer->Error() : EIO);
    if (changed) {
        WarnLines("the change was saved, but the output could not be written: " + reason);
        return status;
    }
    return Fail("cannot write the output: " + reason);
}

void CliContext::ReportChange(const std::string& utf8)
{
    changed = true;
    WriteOut(utf8);
}

std::optional<int> CliContext::FindFolder()
{
    if (!folder.empty()) return std::nullopt;
    if (!dir.empty()) {
        folder = dir;
        return std::nullopt;
    }
    const DataFolderChoice choice = DataFolderOfThisProgram();
    if (!choice.error.empty()) return Fail(choice.error);
    // The window makes it at its first start; a terminal may come first.
    if (choice.systemWide) {
        const PrivateFolderResult made = MakePrivateDataFolder(choice.folder);
        if (!made.error.empty()) return Fail(made.error);
        if (!made.notice.empty()) WarnLines(made.notice);
    }
    folder = choice.folder;
    return std::nullopt;
}

std::optional<int> CliContext::OpenFolder()
{
    if (auto rc = FindFolder()) return rc;
    struct stat st {};
    const int statError = RetryEintr([&] { return stat(folder.c_str(), &st); }) != 0 ? errno : (S_ISDIR(st.st_mode) ? 0 : ENOTDIR);
    if (statError != 0 || RetryEintr([&] { return access(folder.c_str(), R_OK | X_OK); }) != 0)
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
    state.clock = clock.get();
    state.clockDay = DateOf(now);
    return std::nullopt;
}

FileLinesRead CliContext::ReadDataFile() const { return ReadFileLines(state.paths.data); }

std::optional<int> CliContext::ReadScheduleForViews()
{
    FileLinesRead read = ReadDataFile();
    if (read.error) return Fail(*read.error);
    scheduleLines = std::move(read.lines);
    FillBuiltInEvents(state);
    RefreshCalendarRows(state);
    return std::nullopt;
}

namespace {

// How long a writer waits for one other command that holds the lock: far
// longer than any save takes, short enough for a script to go on.
constexpr auto kLockWait = std::chrono::seconds(10);
// Between two looks, 20 to 60 ms by the process, so that waiters started
// together do not all look at the same moments.
std::chrono::milliseconds LockRetry() { return std::chrono::milliseconds(20 + getpid() % 41); }

// Sleeps the whole time, however often a signal interrupts it.
void Pause(std::chrono::nanoseconds span)
{
    struct timespec left {
        time_t(span.count() / 1000000000), long(span.count() % 1000000000)
    };
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}

std::string GaveUpText(const LockHolder& holder, const std::string& what)
{
    const std::string who = holder.IsTerminalCommand() ? "another quendaris-cli command (process " + std::to_string(holder.pid) + ")"
                            : !holder.name.empty()  ? "process " + std::to_string(holder.pid) + " (" + holder.name + ")"
                                                    : "another process";
    return who + " still holds the lock on " + what + " after " + std::to_string(kLockWait.count()) +
           " seconds; nothing was changed, try again when it has ended";
}

}  // namespace

std::optional<int> CliContext::TakeWriterLock()
{
    if (auto rc = FindFolder()) return rc;
    // The window holds the lock for its whole run: that is told at once. Any
    // other holder (another terminal command, most often) is waited for a
    // while, each in turn: with many commands started at once the line moves
    // on, and only one holder that keeps the lock that long makes this give up.
    auto deadline = std::chrono::steady_clock::now() + kLockWait;
    pid_t waitingFor = 0;
    writerGuard = std::make_unique<InstanceGuard>(InstanceGuard::LockPathFor("QUENDARIS"));
    for (int unknownAtTheEnd = 0;;) {
        if (!writerGuard->HeldElsewhere() && writerGuard->Acquired() && !folderGuard)
            folderGuard = std::make_unique<FolderGuard>(folder, MakeFilePaths(folder).data);
        const bool waitForFile = writerGuard->HeldElsewhere();
        if (!waitForFile && !(folderGuard && folderGuard->HeldElsewhere())) break;
        const LockHolder& holder = waitForFile ? writerGuard->Holder() : folderGuard->Holder();
        if (holder.IsWindow()) return Fail("the program is running; close it or use the window");
        if (holder.pid > 0 && holder.pid != waitingFor) {
            waitingFor = holder.pid;
            deadline = std::chrono::steady_clock::now() + kLockWait;
        }
        // A holder gone from the lock table has just let go: one more look, before giving up, tells.
        if (std::chrono::steady_clock::now() >= deadline && (holder.pid > 0 || ++unknownAtTheEnd > 3))
            return Fail(GaveUpText(holder, waitForFile ? writerGuard->Path() : folderGuard->HeldFolder()));
        Pause(LockRetry());
        waitForFile ? writerGuard->TryAgain() : folderGuard->TryAgain();
    }
    if (!writerGuard->Acquired()) return Fail(writerGuard->Error());
    // Unlocked, this writer could save over the window's files as it saves them.
    if (!folderGuard->Error().empty()) return Fail(folderGuard->Error());
    // No other writer runs now, so no save is in flight: temporary files are left by a killed one.
    const FilePaths paths = MakeFilePaths(folder);
    RemoveStaleFiles(paths);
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
