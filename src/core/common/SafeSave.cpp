#include "core/common/SafeSave.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <tuple>

#include "core/common/Retry.h"

namespace quendaris {
namespace {

SaveFailure FailureOf(const std::string& path, int err, bool replaced = false)
{
    return SaveFailure{path, std::strerror(err), replaced};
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

// mkstemp rewrites the X's only when it succeeds; an interrupted call is
// simply made again on the same pattern.
int MakeTemp(std::string& pattern)
{
    const std::string original = pattern;
    for (;;) {
        const int fd = mkostemp(pattern.data(), O_CLOEXEC);
        if (fd >= 0 || errno != EINTR) return fd;
        pattern = original;
    }
}

}  // namespace

std::string SaveTempPrefix(const std::string& fileName) { return "." + fileName + ".tmp-"; }

PreparedSave PreparedSave::Prepare(const std::string& path, std::string_view content, LinkRule links)
{
    PreparedSave save;
    // The rename replaces the file a link leads to, never the link itself.
    LinkTarget resolved = FollowLinks(path, links);
    if (resolved.reason) {
        save.failure_ = SaveFailure{resolved.about, *resolved.reason};
        return save;
    }
    save.target_ = std::move(resolved.path);
    const std::string& target = save.target_;
    std::string name;
    std::tie(save.folder_, name) = SplitFolder(target);

    mode_t mode;
    struct stat st {};
    if (RetryEintr([&] { return stat(target.c_str(), &st); }) == 0) {
        // A folder, a pipe or a device in the file's place is never replaced.
        if (!S_ISREG(st.st_mode)) {
            save.failure_ = S_ISDIR(st.st_mode) ? FailureOf(target, EISDIR) : SaveFailure{target, "not a regular file"};
            return save;
        }
        // A file the user made read-only stays as it is, although its folder
        // would let the rename replace it.
        if ((st.st_mode & 0222) == 0) {
            save.failure_ = FailureOf(target, EACCES);
            return save;
        }
        if (RetryEintr([&] { return access(target.c_str(), W_OK); }) != 0) {
            save.failure_ = FailureOf(target, errno);
            return save;
        }
        mode = st.st_mode & 07777;
    } else if (errno != ENOENT) {
        save.failure_ = FailureOf(target, errno);
        return save;
    } else {
        mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }

    std::string temp = save.folder_ + "/" + SaveTempPrefix(name) + "XXXXXX";
    int fd = MakeTemp(temp);
    if (fd < 0) {
        save.failure_ = FailureOf(target, errno);
        return save;
    }
    const auto fail = [&](int err) {
        if (fd >= 0) CloseNoRetry(fd);
        UnlinkRetry(temp.c_str());
        save.failure_ = FailureOf(target, err);
        return std::move(save);
    };
    if (FchmodRetry(fd, mode) != 0) return fail(errno);
    if (!WriteAll(fd, content)) return fail(errno);
    if (FdatasyncRetry(fd) != 0) return fail(errno);
    // The data is on disk once fdatasync has said so; a close that reports
    // an error after that cannot take it back.
    CloseNoRetry(fd);
    save.temp_ = std::move(temp);
    return save;
}

PreparedSave::PreparedSave(PreparedSave&& other) noexcept
    : target_(std::move(other.target_)),
      folder_(std::move(other.folder_)),
      temp_(std::move(other.temp_)),
      failure_(std::move(other.failure_))
{
    other.temp_.clear();
}

PreparedSave::~PreparedSave()
{
    if (!temp_.empty()) UnlinkRetry(temp_.c_str());
}

std::optional<SaveFailure> PreparedSave::Commit(bool flushFolder)
{
    if (failure_) return failure_;
    if (RenameRetry(temp_.c_str(), target_.c_str()) != 0) return FailureOf(target_, errno);
    temp_.clear();
    if (!flushFolder) return std::nullopt;
    // The rename is only durable once the folder entry is on disk too; the
    // new content is in place whatever happens now.
    return FlushFolder(folder_);
}

std::optional<SaveFailure> FlushFolder(const std::string& folder)
{
    const int dirFd = OpenRetry(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) return FailureOf(folder, errno, true);
    const int rc = FsyncRetry(dirFd);
    const int err = errno;
    CloseNoRetry(dirFd);
    // Some file systems cannot flush a folder at all (EINVAL): nothing is lost there.
    if (rc != 0 && err != EINVAL) return FailureOf(folder, err, true);
    return std::nullopt;
}

std::optional<std::string> SafeSave(const std::string& path, std::string_view content, LinkRule links)
{
    PreparedSave save = PreparedSave::Prepare(path, content, links);
    if (auto failure = save.Commit(); failure && !failure->replaced) return failure->Text();
    return std::nullopt;
}

void RemoveStaleSaveFiles(const std::string& targetPath, LinkRule links)
{
    // A file whose link is never followed has its temporary files beside the link.
    const LinkTarget resolved = links == LinkRule::Never ? LinkTarget{targetPath, {}, {}} : FollowLinks(targetPath, links);
    const auto [folder, name] = SplitFolder(resolved.reason ? targetPath : resolved.path);
    const std::string prefix = SaveTempPrefix(name);
    DIR* dir = nullptr;
    while (!(dir = opendir(folder.c_str())) && errno == EINTR) {
    }
    if (!dir) return;
    while (dirent* e = readdir(dir)) {
        std::string_view entry(e->d_name);
        if (entry.size() == prefix.size() + 6 && entry.substr(0, prefix.size()) == prefix)
            UnlinkRetry((folder + "/" + std::string(entry)).c_str());
    }
    closedir(dir);
}

}  // namespace quendaris
