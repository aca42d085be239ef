#pragma once
// Replacing a file without ever leaving it truncated, empty or half-written:
// the new content goes to a fresh file in the same folder, is flushed to disk,
// and is renamed over the target in one step.
#include <optional>
#include <string>
#include <string_view>

#include "core/common/Links.h"

namespace quendaris {

// Why a save did not happen, or did not fully happen.
struct SaveFailure {
    std::string path;       // the file (or folder) the failing call was about
    std::string reason;     // the system's text
    bool replaced = false;  // the new content is in place; only flushing its folder failed
    std::string Text() const { return path + ": " + reason; }
};

// A save in two steps, so that other work (the history append) can be done
// between them: Prepare writes and flushes the fresh file and checks that the
// target may be replaced, without touching it; Commit renames it over the
// target. A prepared save that is never committed leaves nothing behind.
class PreparedSave {
public:
    // Refuses a target that is read-only or not a regular file. A symlink is
    // followed to its target as the rule allows (Links.h), and refused where
    // it does not. Keeps the old file's permission bits (a new file gets 0666
    // less the umask).
    static PreparedSave Prepare(const std::string& path, std::string_view content, LinkRule links = LinkRule::OwnOnly);
    PreparedSave(PreparedSave&& other) noexcept;
    PreparedSave& operator=(PreparedSave&&) = delete;
    PreparedSave(const PreparedSave&) = delete;
    ~PreparedSave();

    // Set when preparing failed; the target is then untouched and nothing remains.
    const std::optional<SaveFailure>& Failure() const { return failure_; }

    // Renames the fresh file over the target and flushes the folder. A
    // failure of the rename leaves the old file as it was (replaced false);
    // a failure to flush the folder comes with replaced true. Without
    // flushFolder the caller flushes the folder itself, once for many files
    // (FlushFolder), before it counts on the renames.
    std::optional<SaveFailure> Commit(bool flushFolder = true);

private:
    PreparedSave() = default;
    std::string target_;
    std::string folder_;
    std::string temp_;  // empty once renamed or removed
    std::optional<SaveFailure> failure_;
};

// Prepare and Commit in one. Returns the failure's text ("path: reason"); the
// old file is then byte for byte as it was and no temporary file remains.
// Once the rename is done the new content is in place and that is success,
// even if the folder could not be flushed after it; the data file, whose
// user must hear of that too, uses PreparedSave.
std::optional<std::string> SafeSave(const std::string& path, std::string_view content, LinkRule links = LinkRule::OwnOnly);

// Flushes a folder's entries (renames, removals) to disk; the failure, if any.
std::optional<SaveFailure> FlushFolder(const std::string& folder);

// Removes the temporary files that a save interrupted by a kill left in the
// folder of each given target. Call it only while holding the single-instance
// guard, so no other save is in flight. A link the rule does not follow
// leaves the folder it lies in as the one looked at.
void RemoveStaleSaveFiles(const std::string& targetPath, LinkRule links = LinkRule::OwnOnly);

// The name pattern of those temporary files: "." + file name + ".tmp-" + 6 characters.
std::string SaveTempPrefix(const std::string& fileName);

}  // namespace quendaris
