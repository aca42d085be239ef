// quendaris-bench: how long the store and the views take on a large schedule,
// what the terminal companion costs on a very large one, and whether the safe
// save survives being killed. Prints figures beside their targets; it asserts
// nothing and always exits 0 unless it cannot run at all. Each topic lives in
// its own file and registers itself; they run in their fixed order.
//
//   quendaris-bench [--quick] [--only TOPIC,...] [--dir FOLDER] [PATH/TO/quendaris-cli]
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

#include "BenchSupport.h"

using namespace quendaris::bench;
using namespace std::chrono;
namespace fs = std::filesystem;

namespace {

// For the interrupt handler: the folder to remove and the child to stop.
char gTempFolder[4096];

// Ctrl-C or a termination: stop the child, then let a shell remove the
// temporary folder in this process's place (exec is safe in a handler).
void OnInterrupt(int)
{
    if (gChild > 0) kill(gChild, SIGKILL);
    execl("/bin/sh", "sh", "-c", "rm -rf -- \"$0\"; exit 130", gTempFolder, static_cast<char*>(nullptr));
    _exit(130);
}

std::string DefaultCliPath(const char* argv0)
{
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec) self = fs::absolute(argv0, ec);
    return (self.parent_path().parent_path() / "quendaris-cli").string();
}

void Usage()
{
    std::string names;
    for (const auto& t : Topics()) names += std::string(names.empty() ? "" : ", ") + t.name;
    std::printf(
        "Usage: quendaris-bench [--quick] [--only TOPIC,...] [--dir FOLDER] [PATH/TO/quendaris-cli]\n"
        "  --quick       smaller files and fewer runs and kills, for a fast look\n"
        "  --only        run only these topics (%s)\n"
        "  --dir FOLDER  where to make the temporary folder (default $TMPDIR or /tmp)\n"
        "The terminal companion defaults to ../quendaris-cli beside this program's folder.\n",
        names.c_str());
}

}  // namespace

int main(int argc, char** argv)
{
    Config cfg;
    const char* tmp = std::getenv("TMPDIR");
    cfg.tempParent = tmp && *tmp ? tmp : "/tmp";
    cfg.cliPath = DefaultCliPath(argv[0]);
    std::string only;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--quick") {
            cfg.quick = true;
            cfg.storeLines = 20'000;
            cfg.cliLines = 200'000;
            cfg.storeRuns = 3;
            cfg.viewRuns = 5;
            cfg.cliRuns = 1;
            cfg.kills = 100;
            cfg.killBudgetS = 15;
        } else if (a == "--dir" && i + 1 < argc) {
            cfg.tempParent = argv[++i];
        } else if (a == "--only" && i + 1 < argc) {
            only = "," + std::string(argv[++i]) + ",";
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

    std::string temp = cfg.tempParent + "/quendaris-bench-XXXXXX";
    if (!mkdtemp(temp.data())) {
        std::perror("quendaris-bench: mkdtemp");
        return 2;
    }
    std::snprintf(gTempFolder, sizeof gTempFolder, "%s", temp.c_str());
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) std::signal(sig, OnInterrupt);
    std::signal(SIGPIPE, SIG_IGN);  // a closed output must not leave the folder behind
    std::printf("quendaris-bench: working in %s (%s), %ld CPUs\n", temp.c_str(), FileSystemName(temp).c_str(),
                sysconf(_SC_NPROCESSORS_ONLN));
    std::fflush(stdout);

    const auto start = steady_clock::now();
    Shared shared;
    for (const auto& topic : Topics()) {
        if (!only.empty() && only.find("," + std::string(topic.name) + ",") == std::string::npos) continue;
        const std::string folder = temp + "/" + topic.name;
        fs::create_directories(folder);
        topic.run(cfg, folder, shared);
        std::error_code ec;
        fs::remove_all(folder, ec);
        std::fflush(stdout);
    }

    std::error_code ec;
    fs::remove_all(temp, ec);
    std::printf("total %.1f s\n", Milliseconds(steady_clock::now() - start) / 1000.0);
    return 0;
}
