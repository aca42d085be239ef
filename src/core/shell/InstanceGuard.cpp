#include "core/shell/InstanceGuard.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <optional>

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
    // O_NOFOLLOW: a link planted in a shared temporary folder must not redirect the file we open.
    int fd = OpenRetry(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        error_ = lockPath + ": " + std::strerror(errno);
        return;
    }
    if (FlockRetry(fd, LOCK_EX | LOCK_NB) != 0) {
        heldElsewhere_ = errno == EWOULDBLOCK;
        error_ = lockPath + ": " + std::strerror(errno);
        CloseNoRetry(fd);
        return;
    }
    fd_ = fd;
}

InstanceGuard::~InstanceGuard()
{
    if (fd_ >= 0) CloseNoRetry(fd_);  // closing drops the lock; the file itself stays, harmlessly
}

FolderGuard::FolderGuard(const std::string& folder, const std::string& dataFile)
{
    Lock(folder);
    if (dataFile.empty() || heldElsewhere_ || !error_.empty()) return;
    const auto real = RealPath(dataFile);
    if (!real) return;  // no file yet, or a broken link: nothing else to lock
    const std::string realFolder = real->substr(0, std::max<size_t>(real->rfind('/'), 1));
    struct stat here {}, there {};
    if (FstatRetry(fds_[0], &here) != 0) {
        error_ = folder + ": " + std::strerror(errno);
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
    if (FlockRetry(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK) heldElsewhere_ = true;
        else error_ = folder + ": cannot lock the folder: " + std::strerror(errno);
        CloseNoRetry(fd);
        return;
    }
    (fds_[0] < 0 ? fds_[0] : fds_[1]) = fd;
}

FolderGuard::~FolderGuard()
{
    for (int fd : fds_)
        if (fd >= 0) CloseNoRetry(fd);
}

}  // namespace quendaris
