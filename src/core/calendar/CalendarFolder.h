#pragma once
// The calendar folder on disk, as the vdir format has it: one ".ics" file per
// item, whatever its name; a file is replaced by writing a temporary file
// beside it and renaming that over it, so a reader sees the old bytes or the
// new ones, never a mix. Temporary names do not end in ".ics", so no program
// of the format reads them.
#include <optional>
#include <string>
#include <vector>

#include "core/calendar/FolderState.h"

namespace quendaris {

struct FolderFile {
    std::string name;
    Etag etag;
};

struct FolderListing {
    bool exists = false;               // false: no such folder (or not a folder)
    std::optional<std::string> error;  // "path: reason" when it cannot be listed
    std::vector<FolderFile> files;     // the regular ".ics" files (links followed), by name
    std::vector<std::string> stale;    // temporary files a killed pass left (see RemoveStaleFolderFiles)
};

FolderListing ListCalendarFolder(const std::string& folder);

// The stamp of one file, or nothing when it is not there; `error` is set
// ("path: reason") when it could not be looked at.
std::optional<Etag> EtagOf(const std::string& path, std::string* error = nullptr);

struct FolderFileRead {
    std::optional<std::string> text;
    std::optional<std::string> error;  // "path: reason"
    Etag etag;                         // the file as it was read
};
FolderFileRead ReadFolderFile(const std::string& folder, const std::string& name);

struct FolderWrite {
    std::optional<Etag> etag;          // the file as written
    std::optional<std::string> error;  // "path: reason"; the file is as it was
    bool changedMeanwhile = false;     // another program changed it since it was seen: left alone
};

// Replaces (or makes) a file. With `seen`, only while the file is still as it
// was then; without, only while there is no such file. The rename, and a
// removal below, are durable only after FlushFolder(folder): a pass flushes
// the folder once, after all its files.
FolderWrite WriteFolderFile(const std::string& folder, const std::string& name, const std::string& text,
                            const std::optional<Etag>& seen);

// Removes a file, only while it is still as it was seen; a file already gone is no failure.
FolderWrite DeleteFolderFile(const std::string& folder, const std::string& name, const Etag& seen);

// Removes the temporary files a killed pass left, as a listing found them;
// only while holding the program's lock.
void RemoveStaleFolderFiles(const std::string& folder, const FolderListing& listing);

// A new UID, and with ".ics" its file name: letters, digits and "-" only.
std::string NewUid();

// "dir/" + name, whatever the folder's text ends with.
std::string InFolder(const std::string& folder, const std::string& name);

}  // namespace quendaris
