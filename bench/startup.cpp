// The login moment: how long quendaris takes from exec until its main window
// is mapped, beside a hello window built on the same Qt (bench/hello), on a
// private X display with a session bus of its own. The starts alternate —
// hello, 10 entries, 100,000 entries — so a busy moment of the machine falls
// on all three alike; the medians and their ratios are printed, and the
// stages inside quendaris's start-up as it marks them (StartupTrace.h).
//
// Needs Xvfb and dbus-daemon; faketime's library fixes the date (else the
// real one is used and today's list is smaller). Built with xcb, the map is
// seen as the X server's MapNotify; without it the topic says so and stops.
#include <fcntl.h>
#include <glob.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#ifdef QUENDARIS_BENCH_XCB
#include <xcb/xcb.h>
#endif

#include "BenchSupport.h"

using namespace std::chrono;
namespace fs = std::filesystem;

namespace quendaris::bench {
namespace {

#ifdef QUENDARIS_BENCH_XCB

constexpr const char* kMarkPrefix = "quendaris-startup: ";
constexpr double kMapTimeoutMs = 20'000;
// After the map, how long to wait for the marks of what follows it.
constexpr double kAfterMapMs = 3'000;

std::string ProgramFolderOfBench()
{
    std::error_code ec;
    return fs::read_symlink("/proc/self/exe", ec).parent_path().string();
}

std::optional<std::string> FindFaketimeLibrary()
{
    glob_t found{};
    std::optional<std::string> path;
    if (glob("/usr/lib/*/faketime/libfaketime.so.1", 0, nullptr, &found) == 0 && found.gl_pathc > 0) path = found.gl_pathv[0];
    globfree(&found);
    return path;
}

// A helper that stays up for the whole topic (the X server, the bus); it
// tells where it listens on a pipe, one line: "FD" in its arguments is that
// pipe's number. Dies with this program.
struct Helper {
    pid_t pid = -1;
    std::string line;
};

std::optional<Helper> StartHelper(const std::vector<std::string>& args, const std::string& logPath)
{
    int fds[2];
    if (pipe(fds) != 0) return std::nullopt;
    std::vector<std::string> withFd;
    for (std::string a : args) {
        if (const size_t at = a.find("FD"); at != std::string::npos) a.replace(at, 2, std::to_string(fds[1]));
        withFd.push_back(a);
    }
    std::vector<char*> argv;
    for (auto& a : withFd) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid < 0) return std::nullopt;
    if (pid == 0) {
        DieWithParent(parent);
        close(fds[0]);
        setsid();  // a terminal's Ctrl-C reaches this program, which ends the helpers itself
        const int log = open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(log, 1);
        dup2(log, 2);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    close(fds[1]);
    Helper h;
    h.pid = pid;
    char c;
    pollfd p{fds[0], POLLIN, 0};
    while (poll(&p, 1, 10'000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') h.line += c;
    close(fds[0]);
    if (h.line.empty()) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        return std::nullopt;
    }
    return h;
}

void StopHelper(const Helper& h)
{
    kill(h.pid, SIGTERM);
    waitpid(h.pid, nullptr, 0);
}

struct Start {
    double mappedMs = -1;             // exec to the first window mapped
    std::string title;                // that window's title
    std::vector<std::pair<std::string, double>> marks;  // stage, ms since exec
};

std::string WindowTitle(xcb_connection_t* c, xcb_window_t w)
{
    const auto cookie = xcb_get_property(c, 0, w, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 256);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(c, cookie, nullptr);
    if (!reply) return {};
    std::string title(static_cast<const char*>(xcb_get_property_value(reply)), size_t(xcb_get_property_value_length(reply)));
    free(reply);
    return title;
}

std::vector<std::pair<std::string, double>> ReadMarks(const std::string& path, long long execNs)
{
    std::vector<std::pair<std::string, double>> marks;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(kMarkPrefix, 0) != 0) continue;
        const size_t blank = line.rfind(' ');
        if (blank == std::string::npos || blank < std::strlen(kMarkPrefix)) continue;
        const std::string stage = line.substr(std::strlen(kMarkPrefix), blank - std::strlen(kMarkPrefix));
        marks.emplace_back(stage, double(std::atoll(line.c_str() + blank + 1) - execNs) / 1e6);
    }
    return marks;
}

bool HasMark(const std::string& path, const std::string& stage)
{
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(std::string(kMarkPrefix) + stage + " ", 0) == 0) return true;
    return false;
}

long long MonotonicNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1'000'000'000LL + ts.tv_nsec;
}

// Starts one program and waits for its first ordinary (not override-redirect)
// window to be mapped; then for the given marks of its trace, whichever comes last.
std::optional<Start> TimeOneStart(xcb_connection_t* x, const std::string& program, const std::vector<std::string>& env,
                                  const std::string& errPath, const std::vector<std::string>& lastMarks)
{
    std::vector<std::string> envCopy = env;
    std::vector<char*> envp;
    for (auto& e : envCopy) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string prog = program;
    char* argv[] = {prog.data(), nullptr};

    while (xcb_generic_event_t* old = xcb_poll_for_event(x)) free(old);  // the last start's events
    const pid_t parent = getpid();
    const long long execNs = MonotonicNs();
    const pid_t pid = fork();
    if (pid < 0) return std::nullopt;
    if (pid == 0) {
        DieWithParent(parent);
        const int out = open("/dev/null", O_WRONLY);
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(out, 1);
        dup2(err, 2);
        execve(argv[0], argv, envp.data());
        _exit(127);
    }
    gChild = pid;
    Start start;
    const int fd = xcb_get_file_descriptor(x);
    while (start.mappedMs < 0) {
        const double waited = double(MonotonicNs() - execNs) / 1e6;
        if (waited > kMapTimeoutMs) break;
        xcb_generic_event_t* ev = xcb_poll_for_event(x);
        if (!ev) {
            if (xcb_connection_has_error(x)) break;
            pollfd p{fd, POLLIN, 0};
            poll(&p, 1, 50);
            if (waitpid(pid, nullptr, WNOHANG) == pid) {  // it ended without a window
                gChild = 0;
                std::printf("   %s ended before its window was mapped; its messages: %s\n", program.c_str(), errPath.c_str());
                return std::nullopt;
            }
            continue;
        }
        if ((ev->response_type & 0x7f) == XCB_MAP_NOTIFY) {
            const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(ev);
            if (!map->override_redirect) {
                start.mappedMs = double(MonotonicNs() - execNs) / 1e6;
                start.title = WindowTitle(x, map->window);
            }
        }
        free(ev);
    }
    const auto allMarked = [&] {
        return std::all_of(lastMarks.begin(), lastMarks.end(), [&](const std::string& m) { return HasMark(errPath, m); });
    };
    if (start.mappedMs >= 0) {
        const long long until = MonotonicNs() + static_cast<long long>(kAfterMapMs * 1e6);
        while (MonotonicNs() < until && !allMarked()) usleep(5'000);
    }
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    gChild = 0;
    if (start.mappedMs < 0) {
        std::printf("   %s: no window mapped within %.0f s; its messages: %s\n", program.c_str(), kMapTimeoutMs / 1000, errPath.c_str());
        return std::nullopt;
    }
    start.marks = ReadMarks(errPath, execNs);
    return start;
}

struct Subject {
    std::string label;
    std::string program;
    std::string expectedTitle;
    std::vector<std::string> lastMarks;  // the trace's marks after which nothing of start-up is left
    std::vector<Start> starts;
};

double MedianOf(const std::vector<Start>& starts)
{
    std::vector<double> v;
    for (const auto& s : starts) v.push_back(s.mappedMs);
    return Median(v);
}

// The stages in the order of their first start, each as the median time since
// the mark before it and since exec; the map has its place among them.
void PrintStages(const Subject& s)
{
    if (s.starts.empty() || s.starts.front().marks.empty()) return;
    std::vector<std::string> order;
    for (const auto& [stage, at] : s.starts.front().marks) order.push_back(stage);
    std::map<std::string, std::vector<double>> since, step;
    for (const auto& st : s.starts) {
        std::vector<std::pair<std::string, double>> marks = st.marks;
        marks.emplace_back("(window mapped)", st.mappedMs);
        std::stable_sort(marks.begin(), marks.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
        double before = 0;
        for (const auto& [stage, at] : marks) {
            since[stage].push_back(at);
            step[stage].push_back(at - before);
            before = at;
        }
    }
    order.push_back("(window mapped)");
    std::stable_sort(order.begin(), order.end(), [&](const std::string& a, const std::string& b) { return Median(since[a]) < Median(since[b]); });
    std::printf("   stages of %s (median ms: the stage itself, and since exec)\n", s.label.c_str());
    for (const auto& stage : order)
        std::printf("     %-28s %8.1f %9.1f\n", stage.c_str(), Median(step[stage]), Median(since[stage]));
}

void MakeDataFolder(const std::string& folder, const std::string& program, size_t lines, unsigned seed)
{
    fs::create_directories(folder);
    // Beside its own copy the program keeps its files in its folder, as `make run` installs it.
    fs::copy_file(program, folder + "/quendaris", fs::copy_options::overwrite_existing);
    // The greeting waits for the user: off, so the start ends with the main window.
    std::ofstream(folder + "/Quendari.ini") << "[INIT]\r\nDSPMESG=0\r\n";
    if (auto error = WriteSortedLines(folder + "/Quendari.dat", seed, lines)) std::printf("   cannot write %s: %s\n", folder.c_str(), error->c_str());
}

void Run(const Config& cfg, const std::string& folder, Shared&)
{
    std::printf("s) start-up: exec to the main window mapped, beside a hello window (private X display)\n");
    const std::string binFolder = ProgramFolderOfBench();
    const std::string hello = binFolder + "/quendaris-hello-window";
    const std::string program = fs::path(binFolder).parent_path().string() + "/quendaris";
    for (const std::string& needed : {hello, program})
        if (access(needed.c_str(), X_OK) != 0) {
            std::printf("   skipped: %s is not built\n", needed.c_str());
            return;
        }
    for (const char* tool : {"Xvfb", "dbus-daemon"})
        if (!HasProgram(tool)) {
            std::printf("   skipped: %s is not installed (scripts/install-deps.sh installs it)\n", tool);
            return;
        }

    const auto xvfb = StartHelper({"Xvfb", "-displayfd", "FD", "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset"}, folder + "/xvfb.log");
    if (!xvfb) {
        std::printf("   skipped: Xvfb did not start (%s/xvfb.log)\n", folder.c_str());
        return;
    }
    const std::string display = ":" + xvfb->line;
    const auto bus = StartHelper({"dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=FD"}, folder + "/bus.log");
    if (!bus) {
        StopHelper(*xvfb);
        std::printf("   skipped: the session bus did not start (%s/bus.log)\n", folder.c_str());
        return;
    }
    xcb_connection_t* x = xcb_connect(display.c_str(), nullptr);
    if (xcb_connection_has_error(x)) {
        std::printf("   skipped: cannot connect to the X display %s\n", display.c_str());
        xcb_disconnect(x);
        StopHelper(*bus);
        StopHelper(*xvfb);
        return;
    }
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(x)).data;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(x, screen->root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(x);

    const size_t large = cfg.quick ? 20'000 : 100'000;
    MakeDataFolder(folder + "/ten", program, 10, 11);
    MakeDataFolder(folder + "/large", program, large, 12);
    const std::string home = folder + "/home";
    fs::create_directories(home);

    // The same environment for both programs: a private home and runtime
    // folder, the display and the bus, and the fixed date.
    std::vector<std::string> env{"DISPLAY=" + display, "DBUS_SESSION_BUS_ADDRESS=" + bus->line, "HOME=" + home,
                                 "QUENDARIS_STARTUP_TRACE=1"};
    for (const char* keep : {"PATH", "LANG", "LC_ALL", "LC_CTYPE", "TZ"})
        if (const char* v = std::getenv(keep)) env.push_back(std::string(keep) + "=" + v);
    if (const auto faketime = FindFaketimeLibrary()) {
        env.push_back("LD_PRELOAD=" + *faketime);
        env.push_back("FAKETIME=@2024-05-08 09:00:00");
        env.push_back("FAKETIME_DONT_FAKE_MONOTONIC=1");  // the trace's marks and this program's clock agree
        // Files keep their real times: fontconfig finds its caches stale
        // otherwise and reads every font file at each start.
        env.push_back("NO_FAKE_STAT=1");
        std::printf("   the date is fixed at 2024/05/08 by %s, for both programs\n", faketime->c_str());
    } else {
        std::printf("   faketime is not installed: the real date is used, and today's list is not the intended one\n");
    }

    const std::vector<std::string> ends{"started", "first paint"};  // the first view built, the window drawn
    std::vector<Subject> subjects{{"hello window", hello, "hello", {}, {}},
                                  {"quendaris, 10 entries", folder + "/ten/quendaris", "QUENDARIS32", ends, {}},
                                  {"quendaris, " + std::to_string(large) + " entries", folder + "/large/quendaris", "QUENDARIS32", ends, {}}};
    const int runs = cfg.quick ? 3 : 7;
    int n = 0;
    // One round first that is not counted: the files and libraries come into the page cache.
    for (int round = -1; round < runs; ++round)
        for (auto& s : subjects) {
            const std::string runtime = folder + "/runtime" + std::to_string(n++);
            fs::create_directories(runtime);
            fs::permissions(runtime, fs::perms::owner_all);
            std::vector<std::string> e = env;
            e.push_back("XDG_RUNTIME_DIR=" + runtime);  // the lock of a killed start is not in the next one's way
            const auto start = TimeOneStart(x, s.program, e, runtime + "/stderr", s.lastMarks);
            if (!start) {
                xcb_disconnect(x);
                StopHelper(*bus);
                StopHelper(*xvfb);
                return;
            }
            if (start->title != s.expectedTitle)
                std::printf("   note: the first window of %s was \"%s\", not \"%s\"\n", s.label.c_str(), start->title.c_str(),
                            s.expectedTitle.c_str());
            if (round >= 0) s.starts.push_back(*start);
        }
    xcb_disconnect(x);
    StopHelper(*bus);
    StopHelper(*xvfb);

    const double floor = MedianOf(subjects[0].starts);
    std::printf("   %-34s %7.1f ms  (median of %d)\n", subjects[0].label.c_str(), floor, runs);
    for (size_t i = 1; i < subjects.size(); ++i) {
        const double ms = MedianOf(subjects[i].starts);
        const double ratio = ms / floor;
        std::printf("   %-34s %7.1f ms  (median of %d) = %.2fx the hello window (goal <= 1.2x: %s)\n", subjects[i].label.c_str(), ms, runs,
                    ratio, ratio <= 1.2 ? "met" : "MISSED");
    }
    for (const auto& s : subjects) PrintStages(s);
}

#else

void Run(const Config&, const std::string&, Shared&)
{
    std::printf("s) start-up: skipped, built without xcb (libxcb1-dev), which sees the window mapped\n");
}

#endif

const RegisterTopic kTopic{{"startup", 92, &Run}};

}  // namespace
}  // namespace quendaris::bench
