#pragma once
// The history file: every deleted entry appended exactly as it was stored,
// CP932, CR LF after each. The program only ever appends to it.
#include <optional>
#include <string>
#include <string_view>

namespace quendaris {

// Appends one line and its CR LF in a single write, creating the file when
// needed, and flushes it to disk before returning, so the line is safe before
// the caller removes the entry from the data file. When the file does not end
// in a line end (an earlier append was cut short), the end is written first so
// the new line never joins a fragment. Returns the system's error text
// ("path: reason") on failure; the file is then cut back to what it held.
std::optional<std::string> AppendToHistory(const std::string& historyPath, std::string_view line);

}  // namespace quendaris
