#pragma once
// What the last pass over the calendar folder saw, kept in a file of our own
// beside the data file: for each item its UID, its file in the folder, that
// file's stamp (so an unchanged file is never read again) and the line both
// sides held, or why it is only shown.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/calendar/EntryEvent.h"

namespace quendaris {

// A file's version as vdirsyncer tells it: its modification time and inode
// (and size): a rewrite, a rename over it or a touch changes it.
struct Etag {
    std::int64_t mtimeNs = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    bool operator==(const Etag&) const = default;
};

struct SyncRecord {
    std::string file;  // its name in the folder
    std::string uid;
    Etag etag;         // the file as the last pass left it
    bool readOnly = false;
    std::string line;  // an entry: the CP932 line both sides held
    // The line the program changed it into since, when that change has not
    // reached the folder yet (its file had changed too, or could not be written).
    std::string renamed;
    // A read-only event: why, and its text (UTF-8) for the reports.
    EventProblem problem = EventProblem::None;
    std::string detail;
    std::string summary;
    bool operator==(const SyncRecord&) const = default;
};

struct FolderState {
    std::string folder;  // the calendar folder the records belong to
    std::vector<SyncRecord> records;
    bool operator==(const FolderState&) const = default;
};

// The file's bytes for a state.
std::string FolderStateText(const FolderState& state);

// The state a file holds; nothing when the text is not one this program
// wrote (then the next pass starts afresh and pairs the items by content).
std::optional<FolderState> ParseFolderState(std::string_view text);

struct FolderStateRead {
    FolderState state;                 // empty when missing, unreadable or for another folder
    std::optional<std::string> error;  // "path: reason" when it exists but could not be read or understood
};

// Reads the state file; a state for another folder than `folder` counts as none.
FolderStateRead ReadFolderState(const std::string& path, const std::string& folder);

}  // namespace quendaris
