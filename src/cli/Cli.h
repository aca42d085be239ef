#pragma once
// What every command of quendaris-cli shares: the parsed common options, the
// program's folder and state, the clock, and the small printing helpers.
// Each command lives in its own file and registers itself with
// RegisterCommand, so commands never step on each other.
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/eval/View.h"
#include "core/shell/AppState.h"
#include "core/eval/Clock.h"
#include "core/shell/InstanceGuard.h"
#include "core/store/FileLines.h"

namespace quendaris::cli {

struct CliContext {
    std::string command;
    // What followed the command, minus the common options, in order.
    std::vector<std::string> args;
    bool headers = false;  // --headers
    std::string dir;       // --dir, empty: the program's data folder (DataFolder.h)
    std::optional<std::chrono::year_month_day> dateOption;
    std::optional<std::pair<int, int>> timeOption;

    // The folder of the files: --dir, else the program's data folder, made
    // when it is the XDG one and missing. An exit status when there is none.
    std::optional<int> FindFolder();

    // Set by FindFolder.
    std::string folder;
    // Set by OpenFolder.
    std::chrono::year_month_day date{};
    std::unique_ptr<FixedClock> clock;
    AppState state;
    std::unique_ptr<InstanceGuard> writerGuard;
    std::unique_ptr<FolderGuard> folderGuard;

    // Checks the folder, fixes the clock and prepares the start-up values
    // (settings read when present; the store is not loaded). An exit status
    // when the folder cannot be used.
    std::optional<int> OpenFolder();

    // The data file opened for its lines, which are read as a command goes
    // through them; a failure on the way ends the command with status 2.
    FileLinesRead ReadDataFile() const;

    // For commands that show a view: reads the data file's lines as the file
    // holds them (the views sort only the lines they show, so a huge file is
    // never sorted whole) and fills the built-in events. An exit status when
    // the file exists but cannot be read.
    std::optional<int> ReadScheduleForViews();
    // What the views read, once ReadScheduleForViews has run.
    ViewInputs ViewsInputs() const
    {
        return {scheduleLines, state.today, state.settings, state.builtIns, *clock, noRows, &state.holidays, &state.calendarRows};
    }
    FileLines scheduleLines;
    std::vector<ViewRow> noRows;  // a terminal shows no earlier list

    // For commands that write: the program's single-instance lock, held until
    // the process ends, so the window can never save an older list over this
    // change, and the temporary files a killed writer left removed. An exit
    // status (2) when the program or another writer holds it, or when it
    // cannot be taken.
    std::optional<int> TakeWriterLock();

    // Prints what a writing command changed, once the change is saved.
    void ReportChange(const std::string& utf8);
    bool changed = false;  // the files hold the command's change
};

struct CommandInfo {
    const char* name;
    int order;          // place in the help text
    const char* usage;  // lines for the help text, each starting with two blanks
    int (*run)(CliContext&);
};

struct RegisterCommand {
    explicit RegisterCommand(CommandInfo info);
};
const std::vector<CommandInfo>& Commands();

// "quendaris-cli: TEXT" and the hint to --help on stderr; returns 2.
int UsageError(const std::string& text);
// "quendaris-cli: TEXT" on stderr; returns the status given.
int Fail(const std::string& text, int status = 2);

// A UTF-8 text of one or more lines, each line as "quendaris-cli: LINE" on
// stderr; returns the status given.
int FailLines(const std::string& utf8, int status = 2);
// The same with "quendaris-cli: warning: " before each line: the change was made.
void WarnLines(const std::string& utf8);
// Makes std::cout and std::cerr write straight to their descriptors, going on
// after a signal interrupts a write; called first thing in main.
void UseRetryingOutput();

// A stored text (CP932) as the terminal is given it: UTF-8, control bytes
// shown as "\x1B" (EscapeControlBytes), so a file's bytes never move or recolour it.
std::string ShownText(std::string_view cp932);

// CP932 messages to stderr as UTF-8, one per line (line breaks become
// blanks), each after `prefix` ("quendaris-cli: warning: " where a change goes on).
void PrintMessages(const std::vector<std::string>& cp932Messages, std::string_view prefix = {});
// UTF-8 text to stdout as it is, flushed.
void WriteOut(const std::string& utf8);
// Flushes what was printed; a failure to write it turns the status into 2.
// After a change was saved (`changed`), an output that cannot be written is
// only a warning: the status must keep telling that the change was made.
int FinishOutput(int status, bool changed = false);

// Reads a command's own arguments: options with or without a value, then the
// positional ones. "--" ends the options, so a text may start with "-".
class ArgReader {
public:
    explicit ArgReader(const std::vector<std::string>& args) : args_(args) {}
    // Takes "--name" when present (removing it); true when it was there.
    bool Flag(const std::string& name);
    // Takes "--name VALUE"; nothing when absent; error() is set when the value is missing.
    std::optional<std::string> Value(const std::string& name);
    // What is left: an error for an unknown option; otherwise the positional arguments.
    std::optional<std::vector<std::string>> Positional();
    const std::string& error() const { return error_; }

private:
    std::vector<std::string> args_;
    std::string error_;
};

// Checks the positional count: "unexpected argument X" for extra ones.
// Returns the usage error's status when the count is wrong, with `missing` as the text for too few.
std::optional<int> ExpectCount(const std::vector<std::string>& positional, size_t min, size_t max, const std::string& missing);

}  // namespace quendaris::cli
