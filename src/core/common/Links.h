#pragma once
// Symbolic links in the place of the program's own files. In a folder other
// users may write to, a link planted there would make a save replace, or an
// append grow, a file outside the folder with the rights of whoever runs the
// program; so a link is followed only where no one else could have put it.
#include <sys/types.h>

#include <optional>
#include <string>

namespace quendaris {

enum class LinkRule {
    // Followed when each link on the way belongs to the user and lies in a
    // folder of the user's that no one else may write to: a user who keeps
    // the file elsewhere on purpose.
    OwnOnly,
    // Never followed: a link in the file's place is refused.
    Never,
};

struct LinkTarget {
    std::string path;                   // where the links lead; the path itself when it is no link
    std::optional<std::string> reason;  // why a link may not be followed or cannot be read
    std::string about;                  // the path the reason is about
    std::string Error() const { return about + ": " + reason.value_or(""); }
};

// Follows a chain of links at `path` as the rule allows. A path where nothing
// is yet, or a link leading to nothing, gives the path a new file would take.
LinkTarget FollowLinks(const std::string& path, LinkRule rule);

// Opens the file the rule leads to; the last step never follows a link, so a
// link put in its place meanwhile is refused rather than followed. -1 with
// errno set, or with `error` set when the rule refused a link.
int OpenFollowing(const std::string& path, int flags, mode_t mode, LinkRule rule, std::optional<std::string>& error);

// Whether a folder belongs to the user and no one else may write to it (by
// its permission bits); errno tells when it cannot be looked at.
std::optional<bool> PrivateFolder(const std::string& folder);

}  // namespace quendaris
