#include "core/shell/InstanceGuard.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <sstream>

#include "core/common/FileRead.h"
#include "core/common/Retry.h"
#include "core/shell/DataFolder.h"

namespace quendaris {

namespace {

int MkdirRetry(const std::string& path)
{
    return RetryEintr([&] { return mkdir(path.c_str(), 0700); });
}

// Makes the folder when missing and accepts it only when it is a real folder
// (not a link) owned by this user that nobody else may write to. An error
// text otherwise.
std::string MakePrivateFolder(const std::string& path)
{
    if (MkdirRetry(path) != 0 && errno != EEXIST) return path + ": " + std::strerror(errno);
    const int fd = OpenRetry(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return path + ": " + std::strerror(errno);
    struct stat st {};
    const int rc = FstatRetry(fd, &st);
    const int error = errno;
    CloseNoRetry(fd);
    if (rc != 0) return path + ": " + std::strerror(error);
    if (st.st_uid != geteuid() || (st.st_mode & 022) != 0) return path + ": " + std::strerror(EACCES) + " (not private to this user)";
    return {};
}

// The real path of a file, links resolved; nothing when it cannot be found.
std::optional<std::string> RealPath(const std::string& path)
{
    for (;;) {
        char buf[PATH_MAX];
        if (realpath(path.c_str(), buf)) return std::string(buf);
        if (errno != EINTR) return std::nullopt;
    }
}

}  // namespace

LockHolder HolderOfLock(int fd)
{
    LockHolder holder;
    struct stat st {};
    if (FstatRetry(fd, &st) != 0) return holder;
    char file[64];
    std::snprintf(file, sizeof file, "%02x:%02x:%lu", major(st.st_dev), minor(st.st_dev), static_cast<unsigned long>(st.st_ino));
    // "1: FLOCK  ADVISORY  WRITE 1234 fe:00:10952717 0 EOF"; a waiting request has "->" after the number.
    std::string table;
    const FileReadResult read = ReadRegularFile("/proc/locks", [&](std::string_view bytes) { table.append(bytes); }, std::uint64_t(1) << 24);
    if (!read.exists || read.error) return holder;
    std::istringstream lines(table);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string number, kind, mode, access, pid, where;
        words >> number >> kind;
        if (kind == "->") continue;
        words >> mode >> access >> pid >> where;
        if (kind != "FLOCK" || where != file) continue;
        holder.pid = pid_t(std::strtol(pid.c_str(), nullptr, 10));
        break;
    }
    if (holder.pid <= 0) return {};
    std::string name;
    ReadRegularFile("/proc/" + std::to_string(holder.pid) + "/comm", [&](std::string_view bytes) { name.append(bytes); }, 256);
    while (!name.empty() && name.back() == '\n') name.pop_back();
    holder.name = name;
    return holder;
}

InstanceGuard::Location InstanceGuard::LockPathIn(const std::string& name, const char* runtimeDir, const std::string& home,
                                                  const std::string& tempDir)
{
    // The runtime folder is the user's own by definition.
    if (runtimeDir && *runtimeDir) return {std::string(runtimeDir) + "/" + name + ".lock", {}};
    std::string error;
    if (!home.empty() && RetryEintr([&] { return access(home.c_str(), W_OK); }) == 0) {
        const std::string cache = home + "/.cache";
        if (MkdirRetry(cache) == 0 || errno == EEXIST) {
            const std::string folder = cache + "/quendaris32";
            error = MakePrivateFolder(folder);
            if (error.empty()) return {folder + "/" + name + ".lock", {}};
        }
    }
    const std::string folder = (tempDir.empty() ? std::string("/tmp") : tempDir) + "/quendaris32-" + std::to_string(geteuid());
    if (std::string tempError = MakePrivateFolder(folder); !tempError.empty()) return {{}, error.empty() ? tempError : error};
    return {folder + "/" + name + ".lock", {}};
}

InstanceGuard::Location InstanceGuard::LockPathFor(const std::string& name)
{
    const char* tmp = std::getenv("TMPDIR");
    return LockPathIn(name, std::getenv("XDG_RUNTIME_DIR"), PasswordHome(), tmp && *tmp ? tmp : "/tmp");
}

InstanceGuard::InstanceGuard(const Location& location)
{
    if (!location.error.empty()) {
        error_ = location.error;
        return;
    }
    Open(location.path);
}

InstanceGuard::InstanceGuard(const std::string& lockPath) { Open(lockPath); }

void InstanceGuard::Open(const std::string& lockPath)
{
    path_ = lockPath;
    // O_NOFOLLOW: a link planted in a shared temporary folder must not redirect the file we open.
    fd_ = OpenRetry(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd_ < 0) {
        error_ = lockPath + ": " + std::strerror(errno);
        return;
    }
    TryAgain();
}

bool InstanceGuard::TryAgain()
{
    if (acquired_ || fd_ < 0) return acquired_;
    if (FlockRetry(fd_, LOCK_EX | LOCK_NB) == 0) {
        acquired_ = true;
        heldElsewhere_ = false;
        error_.clear();
        return true;
    }
    heldElsewhere_ = errno == EWOULDBLOCK;
    error_ = path_ + ": " + std::strerror(errno);
    // Kept open while another process holds the lock, to look again without opening it anew.
    if (heldElsewhere_) {
        holder_ = HolderOfLock(fd_);
    } else {
        CloseNoRetry(fd_);
        fd_ = -1;
    }
    return false;
}

InstanceGuard::~InstanceGuard()
{
    if (fd_ >= 0) CloseNoRetry(fd_);  // closing drops the lock; the file itself stays, harmlessly
}

FolderGuard::FolderGuard(const std::string& folder, const std::string& dataFile) : folder_(folder), dataFile_(dataFile)
{
    Lock(folder);
}

void FolderGuard::LockLinkedFolder()
{
    if (dataFile_.empty()) return;
    const auto real = RealPath(dataFile_);
    if (!real) return;  // no file yet, or a broken link: nothing else to lock
    const std::string realFolder = real->substr(0, std::max<size_t>(real->rfind('/'), 1));
    struct stat here {}, there {};
    if (FstatRetry(fds_[0], &here) != 0) {
        error_ = folder_ + ": " + std::strerror(errno);
        return;
    }
    if (RetryEintr([&] { return stat(realFolder.c_str(), &there); }) != 0) {
        error_ = realFolder + ": " + std::strerror(errno);
        return;
    }
    if (here.st_dev != there.st_dev || here.st_ino != there.st_ino) Lock(realFolder);
}

void FolderGuard::Lock(const std::string& folder)
{
    // A folder opened for reading can be locked without creating anything in it.
    const int fd = OpenRetry(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        error_ = folder + ": " + std::strerror(errno);
        return;
    }
    waitingFd_ = fd;
    heldFolder_ = folder;
    TryAgain();
}

bool FolderGuard::TryAgain()
{
    if (waitingFd_ < 0) return !heldElsewhere_ && error_.empty();
    if (FlockRetry(waitingFd_, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK) {
            // Kept open, to look again without opening it anew.
            heldElsewhere_ = true;
            holder_ = HolderOfLock(waitingFd_);
            return false;
        }
        heldElsewhere_ = false;
        error_ = heldFolder_ + ": cannot lock the folder: " + std::strerror(errno);
        CloseNoRetry(waitingFd_);
        waitingFd_ = -1;
        return false;
    }
    heldElsewhere_ = false;
    const bool first = fds_[0] < 0;
    (first ? fds_[0] : fds_[1]) = waitingFd_;
    waitingFd_ = -1;
    // Once the data file's folder is locked, the folder a link leads it to.
    if (first) LockLinkedFolder();
    return !heldElsewhere_ && error_.empty();
}

FolderGuard::~FolderGuard()
{
    for (int fd : {fds_[0], fds_[1], waitingFd_})
        if (fd >= 0) CloseNoRetry(fd);
}

}  // namespace quendaris
