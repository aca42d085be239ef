#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quendaris {

// One side of a vdirsyncer pair: its storage section's name and what that
// section says. Values are JSON; a string value is kept decoded, another not at all.
struct PairSide {
    std::string storage;
    bool sectionFound = false;
    std::optional<std::string> type, path, fileext;
    bool pathFetched = false;  // "path.fetch": known only when vdirsyncer runs
};

struct VdirsyncerPair {
    PairSide a, b;
    bool collectionsNull = false;  // "collections = null": each side's path is the folder synced itself
};

// The pair named so in a vdirsyncer configuration, read as vdirsyncer reads
// it (Python's configparser: sections, "key = value" or "key: value" with
// the key in any case, indented lines going on with the value above, "#"
// and ";" comments on lines of their own). None when there is no such pair.
std::optional<VdirsyncerPair> ReadVdirsyncerPair(std::string_view configText, std::string_view pairName);

// Why the pair does not sync the calendar folder (UTF-8), none when it does or
// cannot be told before vdirsyncer runs: one side must be a "filesystem"
// storage with fileext ".ics" whose path is the calendar folder itself, or
// its parent when the pair syncs collections (each a folder under the path).
std::optional<std::string> PairMissesCalendarFolder(const VdirsyncerPair& pair, std::string_view pairName,
                                                    const std::string& calendarFolder);

}  // namespace quendaris
