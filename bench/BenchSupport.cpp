/*
 * Keeps a registry of benchmark topics sorted by their order, generates seeded schedule lines of
 * six kinds, times code by the median of repeated runs, and runs a program in a forked child while
 * measuring its wall time and peak memory. Each topic file adds itself by constructing a
 * RegisterTopic, and Topics() returns the list already sorted, whatever order the files initialise
 * in. LineMaker draws every random value from one mt19937, so one seed always gives the same
 * lines. RunCli puts the child's pid in gChild while it waits, so an interrupt handler can stop
 * that child.
 */
#include "BenchSupport.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "core/common/Sjis.h"
#include "core/store/DataFile.h"
#include "core/store/ScheduleList.h"
#include "core/store/ScheduleLine.h"

using namespace quendaris;
using namespace std::chrono;
namespace fs = std::filesystem;

namespace quendaris::bench {

namespace {
std::vector<Topic>& Registry()
{
    // A function-local static is built on first use, so RegisterTopic objects created during other
    // files' static initialisation always find the vector constructed.
    static std::vector<Topic> topics;
    return topics;
}
// Adds days on sys_days, so months and years roll over correctly: offset -8 from 2024-05-08 gives
// 2024-04-30.
year_month_day DayFrom(int offset) { return year_month_day{sys_days{kToday} + days{offset}}; }
// Drops the first two characters of DateText's output.
std::string Short(year_month_day d) { return DateText(d).substr(2); }
// Zero-pads to two digits, so 7 becomes "07"; callers pass values from 0 to 50.
std::string TwoDigits(int n)
{
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02d", n);
    return buf;
}
}  // namespace

RegisterTopic::RegisterTopic(Topic topic)
{
    auto& all = Registry();
    // upper_bound places a topic after any others with the same order, so equal orders keep their
    // registration sequence: with orders 10, 20 registered, a new 20 goes last.
    all.insert(std::upper_bound(all.begin(), all.end(), topic, [](const Topic& a, const Topic& b) { return a.order < b.order; }), topic);
}

const std::vector<Topic>& Topics() { return Registry(); }

// volatile so a signal handler reads the current pid, not a cached one.
volatile pid_t gChild = 0;

void DieWithParent(pid_t parent)
{
    // The kernel sends SIGKILL to this process when its parent dies.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // If the parent died before prctl took effect, this process has already been reparented and no
    // signal will come, so it exits here instead.
    if (getppid() != parent) _exit(1);
}

// The word and join lists are built in a fixed order, so index draws give the same text for the
// same seed.
LineMaker::LineMaker(unsigned seed) : rng_(seed)
{
    for (const char* w : {"歯医者", "会議", "打ち合わせ", "ゴミ出し", "誕生日", "出張", "研修", "締切", "家賃",
                          "病院", "買い物", "旅行", "飲み会", "提出", "レポート", "支払い", "電話", "散髪", "車検",
                          "点検", "面談", "発表会", "運動会", "授業参観", "ピアノ", "英会話", "ジム", "田中さん",
                          "鈴木さん", "佐藤部長", "山田課長", "本社", "大阪", "名古屋", "準備", "確認", "申込み",
                          "ＡＢＣ商事", "定例", "棚卸し", "振込", "年賀状", "予約", "通院", "ﾒﾓ", "ｶﾞｽ点検"})
        words_.push_back(Sj(w));
    // The empty join lets two words run together with nothing between them.
    for (const char* j : {"", "・", "の", "　", " "}) joins_.push_back(Sj(j));
    marker_ = StartMarker();
}

std::string LineMaker::Next()
{
    const int pick = Uniform(0, 99);
    // pick 0-41 gives kind 1 (42%), 42-56 kind 2 (15%), 57-66 kind 3 (10%), 67-78 kind 4 (12%),
    // 79-84 kind 5 (6%), and 85-99 kind 6 (15%).
    const int kind = pick < 42 ? 1 : pick < 57 ? 2 : pick < 67 ? 3 : pick < 79 ? 4 : pick < 85 ? 5 : 6;
    std::string key;
    switch (kind) {
    case 1: key = Short(DayFrom(Uniform(-400, 700))); break;
    case 2: key = "@@/" + DateText(DayFrom(Uniform(0, 365))).substr(5, 5); break;
    case 3: key = "@@/@@/" + TwoDigits(Uniform(1, 31)); break;
    case 4: key = "@@/@@/W" + std::to_string(Uniform(1, 7)); break;
    // Indexing the literal picks one letter A-F, followed by a digit 1-7.
    case 5: key = std::string("@@/@@/") + "ABCDEF"[Uniform(0, 5)] + std::to_string(Uniform(1, 7)); break;
    default: break;
    }
    std::string period;
    // Kind 6 keys on its end date and appends marker_ with a start 1 to 14 days earlier: end
    // offset 10 gives key 2024-05-18 and a start between 05-04 and 05-17.
    if (kind == 6) {
        const int end = Uniform(-200, 400);
        key = Short(DayFrom(end));
        period = marker_ + Short(DayFrom(end - Uniform(1, 14)));
    }
    // Only kinds 2-5 can be hidden, with a 4% chance, shown as '*' in place of the space after the
    // key.
    const bool hidden = kind >= 2 && kind <= 5 && Uniform(0, 99) < 4;
    // Kinds 1, 2, 3 and 6 get a notice of 01-20 days 40% of the time; all others get "00".
    const bool noticed = (kind <= 3 || kind == 6) && Uniform(0, 99) < 40;
    return key + (hidden ? "*" : " ") + (noticed ? TwoDigits(Uniform(1, 20)) : "00") + " " + std::to_string(kind) + " " +
           Body() + period;
}

std::vector<std::string> LineMaker::Lines(size_t n)
{
    std::vector<std::string> lines;
    lines.reserve(n);
    for (size_t i = 0; i < n; ++i) lines.push_back(Next());
    return lines;
}

std::optional<std::string> PrepareWrittenStore(AppState& state, const std::string& folder, unsigned seed, size_t n)
{
    // PrepareStartup must run first, because it sets state.paths.data, which the write below uses.
    PrepareStartup(state, kToday, folder + "/");
    FillBuiltInEvents(state);
    return WriteSortedLines(state.paths.data, seed, n);
}

std::optional<std::string> WriteSortedLines(const std::string& path, unsigned seed, size_t n)
{
    LineMaker maker(seed);
    std::vector<std::string> lines = maker.Lines(n);
    // Sorting puts the lines in list order before writing; the result is nullopt on success.
    SortLines(lines);
    return WriteTextLines(path, lines);
}

std::string LineMaker::Body()
{
    // One word plus zero to two more, each preceded by a join; one body in ten gets a time from
    // 08:00 to 20:50 in steps of ten minutes.
    std::string body = words_[size_t(Uniform(0, int(words_.size()) - 1))];
    for (int extra = Uniform(0, 2); extra > 0; --extra)
        body += joins_[size_t(Uniform(0, int(joins_.size()) - 1))] + words_[size_t(Uniform(0, int(words_.size()) - 1))];
    if (Uniform(0, 9) == 0) body += " " + TwoDigits(Uniform(8, 20)) + ":" + TwoDigits(Uniform(0, 5) * 10);
    return body;
}
double Milliseconds(steady_clock::duration d) { return duration<double, std::milli>(d).count(); }

// Takes the vector by value, so the caller's order is kept; needs at least one value. With four
// values the result is the mean of the second and third after sorting.
double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Runs fn `runs` times and returns the median time in ms.
double MedianMs(int runs, const std::function<void()>& fn)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const auto start = steady_clock::now();
        fn();
        times.push_back(Milliseconds(steady_clock::now() - start));
    }
    return Median(times);
}

void SilentDialogs::Error(const std::string& text) { std::printf("   error: %s\n", text.c_str()); }

// Strictly below: a value equal to the target counts as missed.
const char* Verdict(double value, double target) { return value < target ? "met" : "MISSED"; }

void Figure(const std::string& what, double ms, int runs, double targetMs)
{
    std::printf("   %-38s %9.1f ms  (median of %d; target < %.0f ms: %s)\n", what.c_str(), ms, runs, targetMs,
                Verdict(ms, targetMs));
}

std::string FileSystemName(const std::string& path)
{
    struct statfs fs {};
    // Any statfs failure, such as a missing path, gives "unknown".
    if (statfs(path.c_str(), &fs) != 0) return "unknown";
    switch (static_cast<unsigned long>(fs.f_type)) {
    case 0xEF53: return "ext4";
    case 0x01021994: return "tmpfs (fdatasync costs nothing here)";
    case 0x794C7630: return "overlayfs";
    case 0x58465342: return "xfs";
    case 0x9123683E: return "btrfs";
    default: {
        char buf[32];
        // Types not listed are reported by their number in hex.
        std::snprintf(buf, sizeof buf, "fs type 0x%lx", static_cast<unsigned long>(fs.f_type));
        return buf;
    }
    }
}

// Reads a whole file into `bytes`, reusing its buffer; false when the file is missing.
bool ReadWhole(const std::string& path, std::string& bytes)
{
    // clear() keeps the capacity, so repeated reads into one string avoid reallocating.
    bytes.clear();
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char chunk[1 << 16];
    for (;;) {
        const ssize_t n = read(fd, chunk, sizeof chunk);
        // A read interrupted by a signal is retried; 0 means end of file.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        bytes.append(chunk, size_t(n));
    }
    close(fd);
    return true;
}

double MegaBytes(double bytes) { return bytes / (1024.0 * 1024.0); }


std::optional<ChildRun> RunCli(const std::string& cli, const std::vector<std::string>& args, const std::string& outPath,
                               const std::string& errPath)
{
    std::vector<char*> argv;
    // The pointers come from cli and args, which outlive the child's exec, so argv stays valid.
    argv.push_back(const_cast<char*>(cli.c_str()));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    // The clock starts before fork, so wall time includes fork and exec.
    const auto start = steady_clock::now();
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid < 0) return std::nullopt;
    if (pid == 0) {
        DieWithParent(parent);
        // Both files are created or truncated with mode 0600; by default both are /dev/null.
        const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(out, 1);
        dup2(err, 2);
        // execvp searches PATH when cli has no slash.
        execvp(cli.c_str(), argv.data());
        // Reached only if exec fails; 127 is the shell's code for a command that cannot be run.
        _exit(127);
    }
    gChild = pid;
    int status = 0;
    struct rusage usage {};
    // wait4 returns this child's own rusage; ru_maxrss divided by 1024 gives MiB.
    const pid_t waited = wait4(pid, &status, 0, &usage);
    gChild = 0;
    if (waited != pid) return std::nullopt;
    ChildRun run;
    run.wallMs = Milliseconds(steady_clock::now() - start);
    run.peakMb = double(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB
    run.status = status;
    return run;
}

bool HasProgram(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    // The loop runs while from <= size, so the part after the last colon is checked too: "a:b"
    // tries "a", then "b", and stops when from reaches 4. An empty entry tests "/name".
    for (size_t from = 0; from <= dirs.size();) {
        size_t to = dirs.find(':', from);
        if (to == std::string::npos) to = dirs.size();
        const std::string candidate = dirs.substr(from, to - from) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) return true;
        from = to + 1;
    }
    return false;
}

}  // namespace quendaris::bench
