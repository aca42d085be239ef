#pragma once
// Lets only one instance run per user. An exclusive, non-blocking flock on a
// lock file: the test and the claim are one step, and the system drops the
// lock when the process dies, so a crash never blocks the next start.
#include <sys/types.h>

#include <string>

namespace quendaris {

// The process that holds a lock another one asked for, as the system's lock
// table tells it: its id and the name of its program. Nothing known (pid 0)
// when the table cannot be read or names no process.
struct LockHolder {
    pid_t pid = 0;
    std::string name;  // the program's name as the system keeps it ("quendaris", "quendaris-cli")
    bool IsWindow() const { return name == "quendaris"; }
    bool IsTerminalCommand() const { return name == "quendaris-cli"; }
};
// Who holds the lock on the file open as fd, which this process could not take.
LockHolder HolderOfLock(int fd);

class InstanceGuard {
public:
    struct Location {
        std::string path;
        std::string error;  // why no private place for the lock could be found
    };
    // The lock file for a guard name, always in a folder only this user can
    // write, so no other user can hold or plant it: $XDG_RUNTIME_DIR when set,
    // else a folder in the user's home, else one in the temporary folder
    // created for this user alone.
    static Location LockPathFor(const std::string& name);
    // The same choice from given places; for tests.
    static Location LockPathIn(const std::string& name, const char* runtimeDir, const std::string& home, const std::string& tempDir);

    explicit InstanceGuard(const std::string& lockPath);
    explicit InstanceGuard(const Location& location);
    ~InstanceGuard();
    InstanceGuard(const InstanceGuard&) = delete;
    InstanceGuard& operator=(const InstanceGuard&) = delete;

    bool Acquired() const { return acquired_; }
    // Another process holds the guard (as opposed to a lock file that cannot be opened).
    bool HeldElsewhere() const { return heldElsewhere_; }
    const std::string& Error() const { return error_; }
    // When held elsewhere: by whom, and the lock file.
    const LockHolder& Holder() const { return holder_; }
    const std::string& Path() const { return path_; }
    // Held elsewhere: tries once more to take it; true when it now has it.
    bool TryAgain();

private:
    void Open(const std::string& lockPath);

    int fd_ = -1;  // open also while another process holds the lock
    bool acquired_ = false;
    bool heldElsewhere_ = false;
    std::string error_;
    LockHolder holder_;
    std::string path_;
};

// Locks the folder that holds the files, so every process that would write
// them meets this lock whatever its environment says (a cron job without
// $XDG_RUNTIME_DIR finds another lock file than the desktop session does).
// A folder that cannot be opened or locked is an error, never a quiet pass:
// a writer would then run unguarded.
// A data file that is a link into another folder locks that folder too, so a
// run on either folder meets the other.
class FolderGuard {
public:
    explicit FolderGuard(const std::string& folder, const std::string& dataFile = {});
    ~FolderGuard();
    FolderGuard(const FolderGuard&) = delete;
    FolderGuard& operator=(const FolderGuard&) = delete;

    bool HeldElsewhere() const { return heldElsewhere_; }
    // Why a folder could not be locked ("path: reason"); empty when it was,
    // and when another process holds it.
    const std::string& Error() const { return error_; }
    // When held elsewhere: by whom, and the folder.
    const LockHolder& Holder() const { return holder_; }
    const std::string& HeldFolder() const { return heldFolder_; }
    // Held elsewhere: tries once more; true when both folders are locked now.
    bool TryAgain();

private:
    void Lock(const std::string& folder);
    void LockLinkedFolder();

    std::string folder_, dataFile_;
    int fds_[2] = {-1, -1};
    int waitingFd_ = -1;  // the folder another process holds, open to look again
    bool heldElsewhere_ = false;
    std::string error_;
    LockHolder holder_;
    std::string heldFolder_;
};

}  // namespace quendaris
