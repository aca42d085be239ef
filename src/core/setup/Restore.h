#pragma once
// Bringing a deleted entry back from the history file: its lines listed
// newest first (narrowed as every list of entries is), and the chosen one added to the
// schedule through the entry editor's own checks, as "追加" stores a line.
// The history file itself is only read, never changed.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/common/Dialogs.h"
#include "core/setup/Registration.h"
#include "core/shell/AppState.h"

namespace quendaris {

struct HistoryEntry {
    size_t number = 0;  // 1 for the newest line, the last one of the file
    std::string line;   // CP932, as stored
    std::string text;   // the line decoded (UTF-8), as `quendaris-cli restore` lists it
};

struct HistoryEntries {
    std::vector<HistoryEntry> entries;  // newest first
    bool exists = false;
    std::optional<std::string> error;   // "path: reason" when the file exists but cannot be read
};

// Every line of the history file, newest first, numbered from 1.
HistoryEntries ReadHistoryNewestFirst(const std::string& historyPath);

// Adds a history line back to the schedule: loaded into a fresh editor the
// way a click on a list line loads it, then checked and stored as "追加"
// does, with the line's own mark, so a hidden entry comes back hidden. A
// line the editor cannot load, or one the schedule holds already (hidden or
// shown alike), is refused with a message. Saved at once and recorded for undo.
EditResult RestoreEntry(AppState& state, Dialogs& dialogs, const std::string& line);

}  // namespace quendaris
