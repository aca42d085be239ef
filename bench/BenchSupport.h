#pragma once
// What the benchmark topics share: the run's settings, realistic schedule
// lines, timing and reporting helpers, running a child process, and the
// registry through which each topic file adds itself.
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "core/common/Dialogs.h"
#include "core/shell/AppState.h"

namespace quendaris::bench {

// Answers every box without showing it: Cancel to questions, errors printed.
class SilentDialogs : public Dialogs {
public:
    void Inform(const std::string&) override {}
    void Error(const std::string& text) override;
    Answer YesNoCancel(const std::string&) override { return Answer::Cancel; }
    bool OkCancel(const std::string&) override { return false; }
};

inline constexpr std::chrono::year_month_day kToday{std::chrono::year{2024}, std::chrono::month{5}, std::chrono::day{8}};

struct Config {
    size_t storeLines = 100'000;    // the store, the views and the edits
    size_t cliLines = 1'000'000;    // the terminal companion on a very large file
    int storeRuns = 7;
    int viewRuns = 9;
    int cliRuns = 9;
    int kills = 1000;               // kills during saves
    double killBudgetS = 75;        // the kill loop stops early past this, so a busy machine still finishes
    bool quick = false;
    std::string tempParent;
    std::string cliPath;
};

// Figures one topic leaves for a later one (topics run in their order).
struct Shared {
    double saveMs = 0;         // one safe save of the store
    std::string storeContent;  // the store's file as the program writes it
};

struct Topic {
    const char* name;
    int order;
    // Runs the topic in its own fresh folder.
    void (*run)(const Config&, const std::string& folder, Shared&);
};
struct RegisterTopic {
    explicit RegisterTopic(Topic topic);
};
const std::vector<Topic>& Topics();

// Mixed lines of all six kinds with Japanese bodies, dated around kToday,
// some hidden. Every line is well formed, so the views run in full.
class LineMaker {
public:
    explicit LineMaker(unsigned seed);
    std::string Next();
    std::vector<std::string> Lines(size_t n);

private:
    int Uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    std::string Body();

    std::mt19937 rng_;
    std::vector<std::string> words_;
    std::vector<std::string> joins_;
    std::string marker_;
};

// Starts `state` on kToday in `folder` with the built-in events, over a data
// file of n LineMaker lines in list order, as the program writes it. Returns
// the error text when the file cannot be written.
std::optional<std::string> PrepareWrittenStore(AppState& state, const std::string& folder, unsigned seed, size_t n);
// Writes n LineMaker lines in list order to the data file `path`; the error text when it cannot.
std::optional<std::string> WriteSortedLines(const std::string& path, unsigned seed, size_t n);

double Milliseconds(std::chrono::steady_clock::duration d);
double Median(std::vector<double> v);
// Runs fn `runs` times and returns the median time in ms.
double MedianMs(int runs, const std::function<void()>& fn);
const char* Verdict(double value, double target);
// One line: what, the median, how many runs, the target and whether it was met.
void Figure(const std::string& what, double ms, int runs, double targetMs);
std::string FileSystemName(const std::string& path);
// Reads a whole file into `bytes`, reusing its buffer; false when the file is missing.
bool ReadWhole(const std::string& path, std::string& bytes);
double MegaBytes(double bytes);

// A child that must not outlive this program.
void DieWithParent(pid_t parent);
// The child being waited for, stopped by the interrupt handler.
extern volatile pid_t gChild;

struct ChildRun {
    double wallMs = 0;
    double peakMb = 0;
    int status = 0;
};
// Runs a program (a path, or a name looked up in PATH) with its output
// thrown away or written to the given files; wall time and peak memory. The
// peak counts what this process held when it forked, which the child
// inherits until it starts the program: run children while this one is small.
std::optional<ChildRun> RunCli(const std::string& cli, const std::vector<std::string>& args,
                               const std::string& outPath = "/dev/null", const std::string& errPath = "/dev/null");
// Whether a program of that name is in PATH.
bool HasProgram(const std::string& name);

}  // namespace quendaris::bench
