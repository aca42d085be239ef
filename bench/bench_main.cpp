// quendaris-bench: how long the store and the views take on a large schedule,
// what the terminal companion costs on a very large one, and whether the safe
// save survives being killed. Prints figures beside their targets; it asserts
// nothing and always exits 0 unless it cannot run at all.
//
//   quendaris-bench [--quick] [--dir FOLDER] [PATH/TO/quendaris-cli]
//
// Everything is written to a fresh temporary folder (in FOLDER, else $TMPDIR,
// else /tmp) that is removed at the end.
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

#include "core/common/SafeSave.h"
#include "core/common/Sjis.h"
#include "core/eval/TodayView.h"
#include "core/eval/WeekView.h"
#include "core/shell/AppState.h"
#include "core/shell/Clock.h"
#include "core/store/DataFile.h"
#include "core/store/ScheduleLine.h"

using namespace quendaris;
using namespace std::chrono;
namespace fs = std::filesystem;

namespace {

// The same date is passed to the terminal companion as --date 2024-05-08, so all parts of the run
// share one today.
constexpr year_month_day kToday{year{2024}, month{5}, day{8}};

// For the interrupt handler: the folder to remove and the child to stop.
char gTempFolder[4096];
// Set only while a child is waited for, so the handler knows which process to stop.
volatile pid_t gChild = 0;

// Ctrl-C or a termination: stop the child, then let a shell remove the
// temporary folder in this process's place (exec is safe in a handler).
void OnInterrupt(int)
{
    // The child is killed first so it stops writing into the folder that the shell is about to
    // remove.
    if (gChild > 0) kill(gChild, SIGKILL);
    // The folder is passed as $0 rather than pasted into the command, so spaces or quotes in the
    // path are not parsed by the shell; exit 130 is 128 plus SIGINT.
    execl("/bin/sh", "sh", "-c", "rm -rf -- \"$0\"; exit 130", gTempFolder, static_cast<char*>(nullptr));
    // Reached only if execl fails; the folder is then left in place.
    _exit(130);
}

// A child that must not outlive this program (the save loop never ends by itself).
void DieWithParent(pid_t parent)
{
    // Makes the kernel send SIGKILL to this child when the parent dies; if the parent is already
    // gone, no signal will come, so the child exits at once.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(1);
}

// Defaults for a full run; main overwrites the counts with smaller ones for --quick.
struct Config {
    size_t storeLines = 100'000;    // a) and b)
    size_t cliLines = 1'000'000;    // c)
    int storeRuns = 7;
    int viewRuns = 9;
    int cliRuns = 3;
    int kills = 1000;               // d)
    double killBudgetS = 75;        // d) stops early past this, so a busy machine still finishes
    std::string tempParent;
    std::string cliPath;
};

// ---- realistic schedule lines ----------------------------------------------

// Mixed lines of all six kinds with Japanese bodies, dated around kToday,
// some hidden. Every line is well formed, so the views run in full.
class LineMaker {
public:
    explicit LineMaker(unsigned seed) : rng_(seed)
    {
        for (const char* w : {"歯医者", "会議", "打ち合わせ", "ゴミ出し", "誕生日", "出張", "研修", "締切", "家賃",
                              "病院", "買い物", "旅行", "飲み会", "提出", "レポート", "支払い", "電話", "散髪", "車検",
                              "点検", "面談", "発表会", "運動会", "授業参観", "ピアノ", "英会話", "ジム", "田中さん",
                              "鈴木さん", "佐藤部長", "山田課長", "本社", "大阪", "名古屋", "準備", "確認", "申込み",
                              "ＡＢＣ商事", "定例", "棚卸し", "振込", "年賀状", "予約", "通院", "ﾒﾓ", "ｶﾞｽ点検"})
            words_.push_back(Sj(w));
        for (const char* j : {"", "・", "の", "　", " "}) joins_.push_back(Sj(j));
        // The start marker is appended only to kind 6 lines, to join the end date to the start
        // date.
        marker_ = StartMarker();
    }

    std::string Next()
    {
        const int pick = Uniform(0, 99);
        // pick 0-41 gives kind 1, 42-56 kind 2, 57-66 kind 3, 67-78 kind 4, 79-84 kind 5, and
        // 85-99 kind 6.
        const int kind = pick < 42 ? 1 : pick < 57 ? 2 : pick < 67 ? 3 : pick < 79 ? 4 : pick < 85 ? 5 : 6;
        std::string key;
        switch (kind) {
        // Kind 1 is a full date from 400 days before to 700 days after kToday.
        case 1: key = Short(DayFrom(Uniform(-400, 700))); break;
        case 2: key = "@@/" + DateText(DayFrom(Uniform(0, 365))).substr(5, 5); break;
        case 3: key = "@@/@@/" + TwoDigits(Uniform(1, 31)); break;
        case 4: key = "@@/@@/W" + std::to_string(Uniform(1, 7)); break;
        case 5: key = std::string("@@/@@/") + "ABCDEF"[Uniform(0, 5)] + std::to_string(Uniform(1, 7)); break;
        default: break;
        }
        std::string period;
        // Kind 6 keys on its end date (-200 to +400 days) and appends the marker with a start 1-14
        // days earlier, so each period is at most two weeks long.
        if (kind == 6) {
            const int end = Uniform(-200, 400);
            key = Short(DayFrom(end));
            period = marker_ + Short(DayFrom(end - Uniform(1, 14)));
        }
        // Only kinds 2-5 may be hidden (4%); the '*' takes the place of the space after the key.
        const bool hidden = kind >= 2 && kind <= 5 && Uniform(0, 99) < 4;
        // A 40% chance of a notice of 01-20 days for kinds 1-3 and 6; otherwise "00".
        const bool noticed = (kind <= 3 || kind == 6) && Uniform(0, 99) < 40;
        // Layout: key, hidden flag, two-digit notice, space, kind digit, space, body, then the
        // period for kind 6.
        std::string line = key + (hidden ? "*" : " ") + (noticed ? TwoDigits(Uniform(1, 20)) : "00") + " " +
                           std::to_string(kind) + " " + Body() + period;
        return line;
    }

    std::vector<std::string> Lines(size_t n)
    {
        std::vector<std::string> lines;
        lines.reserve(n);
        for (size_t i = 0; i < n; ++i) lines.push_back(Next());
        return lines;
    }

private:
    int Uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    // Arithmetic on sys_days rolls months over: offset -8 from 2024-05-08 gives 2024-04-30.
    static year_month_day DayFrom(int offset) { return year_month_day{sys_days{kToday} + days{offset}}; }
    static std::string Short(year_month_day d) { return DateText(d).substr(2); }
    static std::string TwoDigits(int n)
    {
        char buf[8];
        std::snprintf(buf, sizeof buf, "%02d", n);
        return buf;
    }

    std::string Body()
    {
        // One word plus zero to two more, each after a join; the join list includes an empty
        // string, so words may run together.
        std::string body = words_[size_t(Uniform(0, int(words_.size()) - 1))];
        for (int extra = Uniform(0, 2); extra > 0; --extra)
            body += joins_[size_t(Uniform(0, int(joins_.size()) - 1))] + words_[size_t(Uniform(0, int(words_.size()) - 1))];
        // One body in ten ends with a time of 08-20 hours and 00-50 minutes in steps of ten.
        if (Uniform(0, 9) == 0) body += " " + TwoDigits(Uniform(8, 20)) + ":" + TwoDigits(Uniform(0, 5) * 10);
        return body;
    }

    std::mt19937 rng_;
    std::vector<std::string> words_;
    std::vector<std::string> joins_;
    std::string marker_;
};

// ---- measuring ----------------------------------------------------------------

double Milliseconds(steady_clock::duration d) { return duration<double, std::milli>(d).count(); }

// Takes a copy to sort and needs at least one value; with four values it averages the second and
// third.
double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Runs fn `runs` times and returns the median time in ms.
double MedianMs(int runs, const std::function<void()>& fn)
{
    // Only fn is inside the timed span; collecting the times happens outside it.
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const auto start = steady_clock::now();
        fn();
        times.push_back(Milliseconds(steady_clock::now() - start));
    }
    return Median(times);
}

// Strictly below: equal to the target reports MISSED.
const char* Verdict(double value, double target) { return value < target ? "met" : "MISSED"; }

void Figure(const std::string& what, double ms, int runs, double targetMs)
{
    std::printf("   %-38s %9.1f ms  (median of %d; target < %.0f ms: %s)\n", what.c_str(), ms, runs, targetMs,
                Verdict(ms, targetMs));
}

std::string FileSystemName(const std::string& path)
{
    struct statfs fs {};
    // A failed statfs gives "unknown"; types not listed below are shown by their number in hex.
    if (statfs(path.c_str(), &fs) != 0) return "unknown";
    switch (static_cast<unsigned long>(fs.f_type)) {
    case 0xEF53: return "ext4";
    case 0x01021994: return "tmpfs (fdatasync costs nothing here)";
    case 0x794C7630: return "overlayfs";
    case 0x58465342: return "xfs";
    case 0x9123683E: return "btrfs";
    default: {
        char buf[32];
        std::snprintf(buf, sizeof buf, "fs type 0x%lx", static_cast<unsigned long>(fs.f_type));
        return buf;
    }
    }
}

// Reads a whole file into `bytes`, reusing its buffer; false when the file is missing.
bool ReadWhole(const std::string& path, std::string& bytes)
{
    // clear() keeps capacity, so the kill loop's repeated reads of the same string do not
    // reallocate.
    bytes.clear();
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char chunk[1 << 16];
    for (;;) {
        const ssize_t n = read(fd, chunk, sizeof chunk);
        // Retries a read interrupted by a signal; 0 is end of file and ends the loop.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        bytes.append(chunk, size_t(n));
    }
    close(fd);
    return true;
}

double MegaBytes(double bytes) { return bytes / (1024.0 * 1024.0); }

// ---- a) and b): the store and the views -------------------------------------------

void StoreAndViews(const Config& cfg, const std::string& folder, double& saveMs, std::string& bigContent)
{
    // Makes the folder first, since PrepareStartup and the data write below expect it to exist.
    fs::create_directories(folder);
    AppState state;
    PrepareStartup(state, kToday, folder);
    FillBuiltInEvents(state);
    {
        // Scoped so the generator and its lines are released before any timing starts.
        LineMaker maker(1);
        // The lines are written in generator order, unsorted, so the first load below measures a
        // file in random order.
        if (auto error = WriteTextLines(state.paths.data, maker.Lines(cfg.storeLines))) {
            std::printf("a) cannot write the data file: %s\n", error->c_str());
            return;
        }
    }
    const auto size = fs::file_size(state.paths.data);
    std::printf("a) data file: %zu lines, %.1f MB, all six kinds\n", cfg.storeLines, MegaBytes(double(size)));

    // A failed load is printed but the timing goes on, so every run is counted in the median.
    const auto load = [&] {
        if (auto error = LoadSchedule(state)) std::printf("   load failed: %s\n", error->c_str());
    };
    // A file edited by hand may be in any order; one the program wrote is in list order.
    const double shuffledMs = MedianMs(cfg.storeRuns, load);
    // The save between the two loads rewrites the file in the program's list order, so the second
    // load measures that order; swapping these steps would time the shuffled file twice.
    Figure("load, lines in random order", shuffledMs, cfg.storeRuns, 100);
    // saveMs is kept for part d), where it sets how long to wait before each kill.
    saveMs = MedianMs(cfg.storeRuns, [&] {
        if (auto error = SaveSchedule(state)) std::printf("   save failed: %s\n", error->c_str());
    });
    Figure("save (safe save with fdatasync)", saveMs, cfg.storeRuns, 100);
    const double writtenMs = MedianMs(cfg.storeRuns, load);
    Figure("load, as the program writes it", writtenMs, cfg.storeRuns, 100);
    // The joined list becomes content A in part d); if an earlier step returns, it stays empty and
    // main skips d).
    bigContent = JoinLines(state.schedule.Lines());

    // A fixed clock at 09:00 on kToday keeps the view results the same from run to run.
    const FixedClock clock(MakeLocalTime(kToday, 9, 0));
    // No previous rows, so every view is built as if for the first time.
    const std::vector<ViewRow> previous;
    const ViewInputs in{state.schedule, state.today, state.settings, state.builtIns, clock, previous};
    size_t todayRows = 0;
    size_t weekRows = 0;
    // The row counts are stored inside the lambdas so they can be printed beside the timings.
    const double todayMs = MedianMs(cfg.viewRuns, [&] { todayRows = BuildTodayList(in).rows.size(); });
    const double weekMs = MedianMs(cfg.viewRuns, [&] { weekRows = BuildWeekList(in).rows.size(); });
    std::printf("b) views over %zu lines on %s\n", state.schedule.size(), state.today.text.c_str());
    Figure("BuildTodayList (" + std::to_string(todayRows) + " rows)", todayMs, cfg.viewRuns, 50);
    Figure("BuildWeekList (" + std::to_string(weekRows) + " rows)", weekMs, cfg.viewRuns, 50);
}

// ---- c): the terminal companion on a very large file ----------------------------------

struct ChildRun {
    double wallMs = 0;
    double peakMb = 0;
    int status = 0;
};

std::optional<ChildRun> RunCli(const std::string& cli, const std::vector<std::string>& args)
{
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(cli.c_str()));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    const auto start = steady_clock::now();
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid < 0) return std::nullopt;
    if (pid == 0) {
        DieWithParent(parent);
        // Both stdout and stderr go to /dev/null, so the companion's output never reaches this
        // program's terminal.
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        // execv does not search PATH, so cli must be a path; 127 marks a failed exec.
        execv(cli.c_str(), argv.data());
        _exit(127);
    }
    gChild = pid;
    int status = 0;
    struct rusage usage {};
    // wait4 returns that child's rusage; ru_maxrss is then converted from KiB to MiB.
    const pid_t waited = wait4(pid, &status, 0, &usage);
    gChild = 0;
    if (waited != pid) return std::nullopt;
    ChildRun run;
    run.wallMs = Milliseconds(steady_clock::now() - start);
    run.peakMb = double(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB
    run.status = status;
    return run;
}

void CliOnHugeFile(const Config& cfg, const std::string& folder, bool written)
{
    // Skips part c) when the companion is missing or not executable, instead of timing a failed
    // exec.
    if (cfg.cliPath.empty() || access(cfg.cliPath.c_str(), X_OK) != 0) {
        std::printf("c) skipped: no quendaris-cli at '%s' (pass its path as an argument)\n", cfg.cliPath.c_str());
        return;
    }
    fs::create_directories(folder);
    // Seed 2 differs from the store's seed 1, so this file has different lines.
    std::vector<std::string> lines = LineMaker(2).Lines(cfg.cliLines);
    // When written is false the lines stay in generator order; otherwise ScheduleList puts them in
    // the order the program keeps.
    if (!written) {
        if (auto error = WriteTextLines(folder + "/Quendari.dat", lines)) {
            std::printf("c) cannot write the data file: %s\n", error->c_str());
            return;
        }
    } else {
        // The order the program keeps and writes its list in.
        ScheduleList list;
        list.Assign(std::move(lines));
        if (auto error = WriteTextLines(folder + "/Quendari.dat", list.Lines())) {
            std::printf("c) cannot write the data file: %s\n", error->c_str());
            return;
        }
    }
    const auto size = fs::file_size(folder + "/Quendari.dat");
    std::vector<double> wall;
    std::vector<double> peak;
    int status = 0;
    // Each run's status overwrites the last, so the report shows the final run's exit.
    for (int i = 0; i < cfg.cliRuns; ++i) {
        auto run = RunCli(cfg.cliPath, {"--dir", folder, "--date", "2024-05-08", "today"});
        if (!run) {
            std::printf("c) cannot run %s\n", cfg.cliPath.c_str());
            return;
        }
        wall.push_back(run->wallMs);
        peak.push_back(run->peakMb);
        status = run->status;
    }
    const double wallMs = Median(wall);
    // Memory is reported as the largest peak seen, not a median.
    const double peakMb = *std::max_element(peak.begin(), peak.end());
    // The temporary strings live until printf returns, so their c_str pointers remain valid.
    std::printf("c) quendaris-cli today on %zu lines (%.1f MB, %s), %s\n", cfg.cliLines, MegaBytes(double(size)),
                written ? "as the program writes it" : "lines in random order",
                WIFEXITED(status) ? ("exit status " + std::to_string(WEXITSTATUS(status))).c_str()
                                  : ("killed by signal " + std::to_string(WTERMSIG(status))).c_str());
    std::printf("   %-38s %9.1f ms  (median of %d; target < 1000 ms: %s)\n", "wall time", wallMs, cfg.cliRuns,
                Verdict(wallMs, 1000));
    std::printf("   %-38s %9.1f MB  (largest of %d; target < 300 MB: %s)\n", "peak memory (ru_maxrss)", peakMb,
                cfg.cliRuns, Verdict(peakMb, 300));
}

// ---- d): killing the safe save -----------------------------------------------------------

void KillDuringSaves(const Config& cfg, const std::string& folder, const std::string& contentA, double saveMs)
{
    // Makes its own folder, so temporary save files from the kills are counted only here.
    fs::create_directories(folder);
    const std::string path = folder + "/Quendari.dat";
    // A second content of another size and order, so a file made of parts of
    // both, or cut short, equals neither.
    std::vector<std::string> lines = SplitLines(contentA);
    std::reverse(lines.begin(), lines.end());
    lines.resize(lines.size() * 9 / 10);
    const std::string contentB = JoinLines(lines);
    // The file starts as content A, so the first kill finds a known file.
    if (auto error = SafeSave(path, contentA)) {
        std::printf("d) cannot write: %s\n", error->c_str());
        return;
    }

    // The child counts its finished saves here, so we know whether a kill cut into the first one.
    auto* finished = static_cast<std::atomic<long>*>(
        mmap(nullptr, sizeof(std::atomic<long>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
    if (finished == MAP_FAILED) {
        std::printf("d) mmap failed\n");
        return;
    }

    // Kill anywhere within the first two or three saves: during the write, the
    // fdatasync, the rename and the folder sync.
    const double windowUs = std::clamp(saveMs * 2.5 * 1000.0, 2000.0, 80000.0);
    // A fixed seed repeats the same series of delays on every run.
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> delay(0.0, windowUs);

    int lost = 0, mixed = 0, keptOld = 0, tookNew = 0, firstSaveCut = 0, tempsLeft = 0, tempsKept = 0;
    const std::string prefix = SaveTempPrefix("Quendari.dat");
    const auto start = steady_clock::now();
    // Points at whichever content the file holds now, so each round knows which result counts as
    // old and which as new.
    const std::string* current = &contentA;
    std::string after;
    // Reserved for the larger possible content, so reads into after do not reallocate.
    after.reserve(contentA.size() + contentB.size());
    int done = 0;
    for (; done < cfg.kills; ++done) {
        // The time budget is checked before each kill, so done counts only the kills actually
        // made.
        if (duration<double>(steady_clock::now() - start).count() > cfg.killBudgetS) break;
        const std::string& before = *current;
        const std::string& next = current == &contentA ? contentB : contentA;
        // Reset before fork, so a count of zero after the kill means no save finished.
        finished->store(0);
        const pid_t parent = getpid();
        const pid_t pid = fork();
        if (pid < 0) {
            std::printf("d) fork failed\n");
            break;
        }
        if (pid == 0) {
            DieWithParent(parent);
            // The child writes next, before, next, and so on without end; only the SIGKILL stops
            // it, and DieWithParent ends it if this process dies.
            for (long n = 0;; ++n) {
                (void)SafeSave(path, n % 2 == 0 ? next : before);
                finished->fetch_add(1);
            }
        }
        gChild = pid;
        usleep(useconds_t(delay(rng)));
        kill(pid, SIGKILL);
        int status = 0;
        // Reaps the child before the file is read, so no write is still in progress.
        waitpid(pid, &status, 0);
        gChild = 0;
        if (finished->load() == 0) ++firstSaveCut;

        // A missing or empty file counts as lost, anything other than A or B as mixed, and
        // otherwise the result is compared with the content that was there before.
        const bool exists = ReadWhole(path, after);
        if (!exists || after.empty())
            ++lost;
        else if (after != contentA && after != contentB)
            ++mixed;
        else if (after == before)
            ++keptOld;
        else
            ++tookNew;
        // After a loss or mix, the file is restored to A below, so current points at A.
        current = after == contentB ? &contentB : &contentA;

        auto countTemps = [&] {
            int n = 0;
            for (const auto& entry : fs::directory_iterator(folder))
                if (entry.path().filename().string().rfind(prefix, 0) == 0) ++n;
            return n;
        };
        // Counted before and after RemoveStaleSaveFiles, to show how many temporary files the
        // kills left and how many the cleanup missed.
        tempsLeft += countTemps();
        RemoveStaleSaveFiles(path);
        tempsKept += countTemps();
        // A broken file is rewritten as A, so the next round starts from a whole file.
        if (!exists || after.empty() || (after != contentA && after != contentB)) (void)SafeSave(path, contentA);
    }
    munmap(finished, sizeof(std::atomic<long>));
    std::printf("d) crash safety: %d SIGKILLs at random moments (0-%.0f ms) into a loop of safe saves of %.1f MB, %.1f s%s\n",
                done, windowUs / 1000.0, MegaBytes(double(contentA.size())), Milliseconds(steady_clock::now() - start) / 1000.0,
                done < cfg.kills ? " (time budget reached)" : "");
    std::printf("   %-38s %9d     (expected 0)\n", "file lost or empty", lost);
    std::printf("   %-38s %9d     (expected 0)\n", "file mixed or cut short", mixed);
    std::printf("   %-38s %9d / %d\n", "old content kept / new content", keptOld, tookNew);
    std::printf("   %-38s %9d\n", "kills inside the first save", firstSaveCut);
    std::printf("   %-38s %9d\n", "temporary files left by kills", tempsLeft);
    std::printf("   %-38s %9d     (expected 0)\n", "left after RemoveStaleSaveFiles", tempsKept);
}

// /proc/self/exe gives the real path even when started by a relative name; argv[0] made absolute
// is the fallback. /x/build/bench/quendaris-bench gives /x/build/quendaris-cli.
std::string DefaultCliPath(const char* argv0)
{
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec) self = fs::absolute(argv0, ec);
    return (self.parent_path().parent_path() / "quendaris-cli").string();
}

void Usage()
{
    std::printf(
        "Usage: quendaris-bench [--quick] [--dir FOLDER] [PATH/TO/quendaris-cli]\n"
        "  --quick       smaller files and fewer runs and kills, for a fast look\n"
        "  --dir FOLDER  where to make the temporary folder (default $TMPDIR or /tmp)\n"
        "The terminal companion defaults to ../quendaris-cli beside this program's folder.\n");
}

}  // namespace

int main(int argc, char** argv)
{
    Config cfg;
    const char* tmp = std::getenv("TMPDIR");
    // An unset or empty TMPDIR falls back to /tmp.
    cfg.tempParent = tmp && *tmp ? tmp : "/tmp";
    cfg.cliPath = DefaultCliPath(argv[0]);
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--quick") {
            cfg.storeLines = 20'000;
            cfg.cliLines = 200'000;
            cfg.storeRuns = 3;
            cfg.viewRuns = 5;
            cfg.cliRuns = 1;
            cfg.kills = 100;
            cfg.killBudgetS = 15;
        } else if (a == "--dir" && i + 1 < argc) {
            cfg.tempParent = argv[++i];
        } else if (a == "--help" || a == "-h") {
            Usage();
            return 0;
        } else if (!a.empty() && a[0] != '-') {
            cfg.cliPath = a;
        } else {
            Usage();
            return 2;
        }
    }

    // mkdtemp replaces the XXXXXX in place, writing through data() into the string.
    std::string temp = cfg.tempParent + "/quendaris-bench-XXXXXX";
    if (!mkdtemp(temp.data())) {
        std::perror("quendaris-bench: mkdtemp");
        return 2;
    }
    // A fixed buffer lets the handler read the path without touching std::string; paths longer
    // than 4095 characters are cut.
    std::snprintf(gTempFolder, sizeof gTempFolder, "%s", temp.c_str());
    // Handlers are installed only once the folder exists, so an interrupt always has a folder to
    // remove.
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) std::signal(sig, OnInterrupt);
    std::signal(SIGPIPE, SIG_IGN);  // a closed output must not leave the folder behind
    std::printf("quendaris-bench: working in %s (%s), %ld CPUs\n", temp.c_str(), FileSystemName(temp).c_str(),
                sysconf(_SC_NPROCESSORS_ONLN));
    // Flushed before any fork, so the header appears first and no child inherits output that has
    // not been printed yet.
    std::fflush(stdout);

    const auto start = steady_clock::now();
    double saveMs = 0;
    std::string content;
    // Fills saveMs and content for part d).
    StoreAndViews(cfg, temp + "/store", saveMs, content);
    std::fflush(stdout);
    CliOnHugeFile(cfg, temp + "/huge", true);
    CliOnHugeFile(cfg, temp + "/shuffled", false);
    // Only the huge folder is removed here; the rest of the temporary folder goes at the end.
    fs::remove_all(temp + "/huge");
    std::fflush(stdout);
    // Part d) needs the store's content, so it is skipped when part a) failed.
    if (!content.empty()) KillDuringSaves(cfg, temp + "/kill", content, saveMs);

    std::error_code ec;
    // The error_code form does not throw, so a failed removal still reaches the total and exit 0.
    fs::remove_all(temp, ec);
    std::printf("total %.1f s\n", Milliseconds(steady_clock::now() - start) / 1000.0);
    return 0;
}
