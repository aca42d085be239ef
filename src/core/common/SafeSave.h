#pragma once
// Replacing a file without ever leaving it truncated, empty or half-written:
// the new content goes to a fresh file in the same folder, is flushed to disk,
// and is renamed over the target in one step.
#include <optional>
#include <string>
#include <string_view>

namespace quendaris {

// Writes content as the whole new file at path. Refuses to replace a file
// that is read-only, or anything that is not a regular file. A symlink is followed to its
// target. Keeps the old file's permission bits (a new file gets 0666 less the
// umask). Returns the system's error text on failure, in which case the old
// file is left byte for byte as it was and no temporary file remains.
std::optional<std::string> SafeSave(const std::string& path, std::string_view content);

// Removes the temporary files that a save interrupted by a kill left in the
// folder of each given target. Call it only while holding the single-instance
// guard, so no other save is in flight.
void RemoveStaleSaveFiles(const std::string& targetPath);

// The name pattern of those temporary files: "." + file name + ".tmp-" + 6 characters.
std::string SaveTempPrefix(const std::string& fileName);

}  // namespace quendaris
