#pragma once
// Runs another program from an argument list (never through a shell), with
// a time limit: what it prints on both outputs is gathered, a text can be
// given on its standard input. The child gets a process group of its own,
// so a run that takes too long ends with everything it started.
#include <chrono>
#include <string>
#include <vector>

namespace quendaris {

struct ProcessResult {
    bool started = false;  // false: the program could not be run (startError says why)
    bool notFound = false; // the program is not installed (not on PATH)
    bool timedOut = false; // stopped at the time limit
    int exitCode = -1;     // -1 when it ended by a signal or never ran
    std::string output;    // standard output and standard error, in the order written
    std::string startError;

    bool Ok() const { return started && !timedOut && exitCode == 0; }
};

// argv[0] is looked up on PATH. `input` is written to the child's standard
// input, which is then closed (empty: it reads end of file at once).
ProcessResult RunProcess(const std::vector<std::string>& argv, const std::string& input,
                         std::chrono::milliseconds limit);

}  // namespace quendaris
