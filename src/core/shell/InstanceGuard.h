#pragma once
// Lets only one instance run per user. An exclusive, non-blocking flock on a
// lock file: the test and the claim are one step, and the system drops the
// lock when the process dies, so a crash never blocks the next start.
#include <string>

namespace quendaris {

class InstanceGuard {
public:
    // The lock file for a guard name: $XDG_RUNTIME_DIR/<name>.lock, else a
    // per-user file in the temporary folder.
    static std::string LockPathFor(const std::string& name);

    explicit InstanceGuard(const std::string& lockPath);
    ~InstanceGuard();
    InstanceGuard(const InstanceGuard&) = delete;
    InstanceGuard& operator=(const InstanceGuard&) = delete;

    bool Acquired() const { return fd_ >= 0; }
    // Another process holds the guard (as opposed to a lock file that cannot be opened).
    bool HeldElsewhere() const { return heldElsewhere_; }
    const std::string& Error() const { return error_; }

private:
    int fd_ = -1;
    bool heldElsewhere_ = false;
    std::string error_;
};

}  // namespace quendaris
