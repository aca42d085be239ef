#include "core/shell/InstanceGuard.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace quendaris {

namespace {

// Makes the folder when missing and accepts it only when it is a real folder
// (not a link) owned by this user that nobody else may write to. An error
// text otherwise.
std::string MakePrivateFolder(const std::string& path)
{
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return path + ": " + std::strerror(errno);
    const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return path + ": " + std::strerror(errno);
    struct stat st {};
    const int rc = fstat(fd, &st);
    close(fd);
    if (rc != 0) return path + ": " + std::strerror(errno);
    if (st.st_uid != geteuid() || (st.st_mode & 022) != 0) return path + ": " + std::strerror(EACCES) + " (not private to this user)";
    return {};
}

std::string HomeFolder()
{
    struct passwd pw {};
    struct passwd* found = nullptr;
    char buf[4096];
    if (getpwuid_r(geteuid(), &pw, buf, sizeof buf, &found) != 0 || !found || !pw.pw_dir) return {};
    return pw.pw_dir;
}

}  // namespace

InstanceGuard::Location InstanceGuard::LockPathIn(const std::string& name, const char* runtimeDir, const std::string& home,
                                                  const std::string& tempDir)
{
    // The runtime folder is the user's own by definition.
    if (runtimeDir && *runtimeDir) return {std::string(runtimeDir) + "/" + name + ".lock", {}};
    std::string error;
    if (!home.empty() && access(home.c_str(), W_OK) == 0) {
        const std::string cache = home + "/.cache";
        if (mkdir(cache.c_str(), 0700) == 0 || errno == EEXIST) {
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
    return LockPathIn(name, std::getenv("XDG_RUNTIME_DIR"), HomeFolder(), tmp && *tmp ? tmp : "/tmp");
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
    int fd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        error_ = lockPath + ": " + std::strerror(errno);
        return;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        heldElsewhere_ = errno == EWOULDBLOCK;
        error_ = lockPath + ": " + std::strerror(errno);
        close(fd);
        return;
    }
    fd_ = fd;
}

InstanceGuard::~InstanceGuard()
{
    if (fd_ >= 0) close(fd_);  // closing drops the lock; the file itself stays, harmlessly
}

FolderGuard::FolderGuard(const std::string& folder, const std::string& dataFile)
{
    Lock(folder);
    if (dataFile.empty() || heldElsewhere_) return;
    std::error_code ec;
    const std::filesystem::path real = std::filesystem::canonical(dataFile, ec);
    if (ec) return;  // no file yet, or a broken link: nothing else to lock
    const std::filesystem::path realFolder = real.parent_path();
    if (!std::filesystem::equivalent(realFolder, folder, ec) && !ec) Lock(realFolder.string());
}

void FolderGuard::Lock(const std::string& folder)
{
    // A folder opened for reading can be locked without creating anything in it.
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        heldElsewhere_ = heldElsewhere_ || errno == EWOULDBLOCK;
        close(fd);
        return;
    }
    (fds_[0] < 0 ? fds_[0] : fds_[1]) = fd;
}

FolderGuard::~FolderGuard()
{
    for (int fd : fds_)
        if (fd >= 0) close(fd);
}

}  // namespace quendaris
