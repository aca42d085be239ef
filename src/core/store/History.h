#pragma once
// The history file: every deleted entry appended exactly as it was stored,
// CP932, CR LF after each. The program only ever appends to it. A link in its
// place is never followed, for reading or appending.
#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quendaris {

// Where the history ended before an append, so that the append can be taken
// back when the change it belongs to could not be saved after all.
struct HistoryMark {
    dev_t device = 0;
    ino_t inode = 0;
    off_t end = 0;
    bool created = false;  // the append made the file: taking it back removes it
};

// Appends the lines, each with its CR LF, in a single write, creating the
// file when needed, and flushes it to disk before returning, so the lines are
// safe before the caller removes the entries from the data file: the history
// gets all of them or none. When the file does not end in a line end (an
// earlier append was cut short), the end is written first so the new line
// never joins a fragment. Returns the system's error text ("path: reason") on
// failure; the file is then cut back to what it held. `mark`, when given,
// receives where the file ended before.
std::optional<std::string> AppendToHistory(const std::string& historyPath, const std::vector<std::string>& lines,
                                           HistoryMark* mark = nullptr);
std::optional<std::string> AppendToHistory(const std::string& historyPath, std::string_view line);

// Cuts the history back to where the mark says it ended, when it is still
// the same file; the system's error text when that fails.
std::optional<std::string> TakeBackHistory(const std::string& historyPath, const HistoryMark& mark);

// Every line of the history file in file order, as stored (any line end).
struct HistoryRead {
    std::vector<std::string> lines;
    bool exists = false;               // a missing file is an empty history
    std::optional<std::string> error;  // "path: reason" when it exists but cannot be read
};
HistoryRead ReadHistory(const std::string& historyPath);

}  // namespace quendaris
