/*
 * Follows a chain of symbolic links one hop at a time with lstat, going on only while the rule
 * allows each link, then opens the end of the chain without following. OpenFollowing depends on
 * FollowLinks, which uses PrivateFolder for the folder of each link.
 */
#include "core/common/Links.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "core/common/Retry.h"

namespace quendaris {
namespace {

// As far as the system follows a chain itself.
constexpr int kMostLinks = 40;

std::string FolderOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    // Examples: "a" gives ".", "/a" gives "/", and "/x/y" gives "/x".
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

LinkTarget Failed(const std::string& path, int err) { return {{}, std::strerror(err), path}; }

std::string NotFollowedReason(LinkRule rule)
{
    return rule == LinkRule::Never ? "a symbolic link; not followed"
                                   : "a symbolic link that is not yours or lies in a folder others may write to; not followed";
}

LinkTarget NotFollowed(const std::string& path, LinkRule rule) { return {{}, NotFollowedReason(rule), path}; }

}  // namespace

std::optional<bool> PrivateFolder(const std::string& folder)
{
    struct stat st {};
    if (RetryEintr([&] { return stat(folder.c_str(), &st); }) != 0) return std::nullopt;
    // A folder of this user with neither the group nor the other write bit set; stat follows a
    // link given as the folder.
    return S_ISDIR(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & 022) == 0;
}

LinkTarget FollowLinks(const std::string& path, LinkRule rule)
{
    std::string at = path;
    for (int hop = 0;; ++hop) {
        struct stat st {};
        if (RetryEintr([&] { return lstat(at.c_str(), &st); }) != 0) {
            // Nothing there yet: a save makes the file here.
            if (errno == ENOENT) return {at, {}, {}};
            return Failed(at, errno);
        }
        // Checked before the rule, so a path that is no link passes even under Never.
        if (!S_ISLNK(st.st_mode)) return {at, {}, {}};
        if (rule == LinkRule::Never) return NotFollowed(at, rule);
        // Forty links followed without reaching a file end the search with ELOOP about the
        // starting path.
        if (hop == kMostLinks) return Failed(path, ELOOP);
        const std::string folder = FolderOf(at);
        const std::optional<bool> privateFolder = PrivateFolder(folder);
        // errno here is that of the failed stat of the folder.
        if (!privateFolder) return Failed(folder, errno);
        if (st.st_uid != geteuid() || !*privateFolder) return NotFollowed(at, rule);
        char buf[PATH_MAX];
        const ssize_t n = RetryEintr([&] { return readlink(at.c_str(), buf, sizeof buf - 1); });
        if (n < 0) return Failed(at, errno);
        std::string target(buf, size_t(n));
        // A relative target is taken from the link's folder; the root folder case avoids a doubled
        // slash.
        if (target.empty() || target[0] != '/') target = (folder == "/" ? "" : folder) + "/" + target;
        at = std::move(target);
    }
}

int OpenFollowing(const std::string& path, int flags, mode_t mode, LinkRule rule, std::optional<std::string>& error)
{
    const LinkTarget target = FollowLinks(path, rule);
    if (target.reason) {
        error = target.Error();
        return -1;
    }
    const int fd = OpenRetry(target.path.c_str(), flags | O_NOFOLLOW, mode);
    // A link put in the file's place after the look above.
    if (fd < 0 && errno == ELOOP) error = NotFollowed(target.path, rule).Error();
    return fd;
}

}  // namespace quendaris
