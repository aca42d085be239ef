#include "core/common/SafeSave.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

namespace quendaris {
namespace {

std::string ErrorText(const std::string& what, int err) { return what + ": " + std::strerror(err); }

// Follows a chain of symlinks so the rename replaces the real file, not the
// link. Nothing when the chain is longer than the system follows itself: the
// rename would then replace a link.
std::optional<std::string> ResolveLinks(std::string path)
{
    for (int depth = 0;; ++depth) {
        char buf[PATH_MAX];
        ssize_t n = readlink(path.c_str(), buf, sizeof buf - 1);
        if (n < 0) break;
        if (depth == 40) return std::nullopt;
        std::string target(buf, size_t(n));
        if (!target.empty() && target[0] != '/') {
            auto slash = path.rfind('/');
            if (slash != std::string::npos) target = path.substr(0, slash + 1) + target;
        }
        path = target;
    }
    return path;
}

std::pair<std::string, std::string> SplitFolder(const std::string& path)
{
    auto slash = path.rfind('/');
    if (slash == std::string::npos) return {".", path};
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

bool WriteAll(int fd, std::string_view data)
{
    while (!data.empty()) {
        ssize_t n = write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data.remove_prefix(size_t(n));
    }
    return true;
}

}  // namespace

std::string SaveTempPrefix(const std::string& fileName) { return "." + fileName + ".tmp-"; }

std::optional<std::string> SafeSave(const std::string& path, std::string_view content)
{
    const auto resolved = ResolveLinks(path);
    if (!resolved) return ErrorText(path, ELOOP);
    const std::string& target = *resolved;
    const auto [folder, name] = SplitFolder(target);

    mode_t mode;
    struct stat st {};
    if (stat(target.c_str(), &st) == 0) {
        // A folder, a pipe or a device in the file's place is never replaced.
        if (!S_ISREG(st.st_mode)) return target + ": " + (S_ISDIR(st.st_mode) ? std::strerror(EISDIR) : "not a regular file");
        // A file the user made read-only stays as it is, although its folder
        // would let the rename replace it.
        if ((st.st_mode & 0222) == 0 || access(target.c_str(), W_OK) != 0) return ErrorText(target, EACCES);
        mode = st.st_mode & 07777;
    } else {
        mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }

    std::string temp = folder + "/" + SaveTempPrefix(name) + "XXXXXX";
    int fd = mkstemp(temp.data());
    if (fd < 0) return ErrorText(target, errno);

    auto fail = [&](int err) {
        if (fd >= 0) close(fd);
        unlink(temp.c_str());
        return ErrorText(target, err);
    };
    if (fchmod(fd, mode) != 0) return fail(errno);
    if (!WriteAll(fd, content)) return fail(errno);
    if (fdatasync(fd) != 0) return fail(errno);
    if (close(fd) != 0) {
        fd = -1;
        return fail(errno);
    }
    fd = -1;
    if (rename(temp.c_str(), target.c_str()) != 0) return fail(errno);

    // The rename is only durable once the folder entry is on disk too.
    int dirFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (dirFd < 0) return ErrorText(folder, errno);
    int rc = fsync(dirFd);
    int err = errno;
    close(dirFd);
    if (rc != 0 && err != EINVAL) return ErrorText(folder, err);
    return std::nullopt;
}

void RemoveStaleSaveFiles(const std::string& targetPath)
{
    const auto resolved = ResolveLinks(targetPath);
    if (!resolved) return;
    const auto [folder, name] = SplitFolder(*resolved);
    const std::string prefix = SaveTempPrefix(name);
    DIR* dir = opendir(folder.c_str());
    if (!dir) return;
    while (dirent* e = readdir(dir)) {
        std::string_view entry(e->d_name);
        if (entry.size() == prefix.size() + 6 && entry.substr(0, prefix.size()) == prefix)
            unlink((folder + "/" + std::string(entry)).c_str());
    }
    closedir(dir);
}

}  // namespace quendaris
