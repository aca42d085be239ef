/*
 * Picks and prepares the folder for the data files. DataFolderOfThisProgram gathers the program's
 * folder, whether the user owns it and may write to it, and the environment, then passes them to
 * ChooseDataFolder. ChooseDataFolder keeps the program's own folder or falls back to the XDG base
 * folder plus the program's folder name. MakeUserFolder and MakePrivateDataFolder then create that
 * folder and check it, reporting failure as "path: reason" text.
 */
#include "core/shell/DataFolder.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "core/common/Links.h"
#include "core/common/Retry.h"
#include "core/shell/ProgramFolder.h"

namespace quendaris {

namespace {

// Appended to the base folder, so "/home/u/.local/share/" gives
// "/home/u/.local/share/quendaris32/".
constexpr const char* kFolderName = "quendaris32";

bool Absolute(const std::string& path) { return !path.empty() && path[0] == '/'; }

// "/a/b/" and "/a/b" both give "/a/b"; the root gives "".
std::string WithoutTrailingSlashes(std::string path)
{
    while (!path.empty() && path.back() == '/') path.pop_back();
    return path;
}

}  // namespace

std::string PasswordHome()
{
    struct passwd pw {};
    struct passwd* found = nullptr;
    char buf[4096];
    // The password file is read afresh each time, so an interrupted read is simply made again.
    int rc = 0;
    do rc = getpwuid_r(geteuid(), &pw, buf, sizeof buf, &found);
    while (rc == EINTR);
    // A failed lookup, an unknown user or a buffer too small for the entry all give an empty home.
    if (rc != 0 || !found || !pw.pw_dir) return {};
    return pw.pw_dir;
}

bool IsSystemProgramFolder(const std::string& folderWithSlash)
{
    // Compared as whole strings including the trailing slash, so neither "/usr/bin" nor
    // "/usr/bin/x/" matches.
    static const char* const kSystem[] = {"/usr/bin/", "/bin/", "/usr/local/bin/", "/usr/games/", "/usr/local/games/", "/usr/sbin/", "/sbin/"};
    for (const char* s : kSystem)
        if (folderWithSlash == s) return true;
    return false;
}

DataFolderChoice ChooseDataFolder(const std::string& programFolder, ProgramFolderAccess access, const DataFolderEnvironment& env)
{
    // The data stays beside the program only when the user both owns and may write to its folder;
    // systemWide stays false.
    if (access.ownedByUser && access.writable && !IsSystemProgramFolder(programFolder)) return {programFolder, false, {}};
    const std::string base = XdgBaseFolder(env.xdgDataHome, env.home, "/.local/share");
    if (base.empty())
        return {{}, true, "no folder for the data files: the program is installed for the whole system, and neither XDG_DATA_HOME nor HOME names an absolute folder"};
    return {base + kFolderName + "/", true, {}};
}

std::string XdgBaseFolder(const std::string& variable, const std::string& home, const char* belowHome)
{
    // The XDG rule: a relative value is invalid and is ignored.
    if (Absolute(variable)) return WithoutTrailingSlashes(variable) + "/";
    // For example, home "/home/u/" with "/.local/share" gives "/home/u/.local/share/".
    if (Absolute(home)) return WithoutTrailingSlashes(home) + belowHome + "/";
    return {};
}

std::string UserHome()
{
    const char* home = std::getenv("HOME");
    // An empty HOME counts as unset and falls back to the password file.
    return home && *home ? home : PasswordHome();
}

DataFolderChoice DataFolderOfThisProgram()
{
    std::string error;
    const std::string program = ProgramFolder(&error);
    // Never the current folder in its place: a copy for the whole system would write there.
    if (program.empty()) return {{}, false, error};
    ProgramFolderAccess access;
    struct stat st {};
    // If stat fails, both flags stay false, so ChooseDataFolder turns to the XDG folder.
    if (RetryEintr([&] { return stat(program.c_str(), &st); }) == 0) {
        access.ownedByUser = st.st_uid == geteuid();
        access.writable = RetryEintr([&] { return ::access(program.c_str(), W_OK); }) == 0;
    }
    const char* xdg = std::getenv("XDG_DATA_HOME");
    return ChooseDataFolder(program, access, {xdg ? xdg : "", UserHome()});
}

std::string MakeUserFolder(const std::string& folderWithSlash)
{
    const std::string folder = WithoutTrailingSlashes(folderWithSlash);
    // Each missing folder on the way is made private, as the XDG rules ask.
    for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        // The search starts at index 1 to skip the root's slash: "/a/b" makes "/a" and then
        // "/a/b". One that already exists is passed over with its mode untouched.
        const std::string part = folder.substr(0, slash);
        if (RetryEintr([&] { return mkdir(part.c_str(), 0700); }) != 0 && errno != EEXIST) return part + ": " + std::strerror(errno);
        if (slash == std::string::npos) break;
    }
    struct stat st {};
    // Catches a path that already existed as a file, which mkdir reports only as EEXIST.
    if (RetryEintr([&] { return stat(folder.c_str(), &st); }) != 0) return folder + ": " + std::strerror(errno);
    if (!S_ISDIR(st.st_mode)) return folder + ": " + std::strerror(ENOTDIR);
    return {};
}

PrivateFolderResult MakePrivateDataFolder(const std::string& folderWithSlash)
{
    if (std::string error = MakeUserFolder(folderWithSlash); !error.empty()) return {error, {}};
    const LinkTarget folder = FollowLinks(WithoutTrailingSlashes(folderWithSlash), LinkRule::OwnOnly);
    if (folder.reason) return {folder.Error() + " (the folder for the data files)", {}};
    struct stat st {};
    // Owner and mode are read from the resolved path, so the checks apply to the real folder, not
    // to a link.
    if (RetryEintr([&] { return stat(folder.path.c_str(), &st); }) != 0) return {folder.path + ": " + std::strerror(errno), {}};
    if (st.st_uid != geteuid()) return {folder.path + ": the folder for the data files belongs to another user; not used", {}};
    // Only group and other write bits matter here; a folder others can merely read is left as it
    // is.
    if ((st.st_mode & 022) == 0) return {};
    // Masking with 0700 drops every group and other bit, not only the write ones: 0775 becomes
    // 0700.
    if (RetryEintr([&] { return chmod(folder.path.c_str(), st.st_mode & 0700); }) != 0) return {folder.path + ": " + std::strerror(errno), {}};
    return {{}, "データのフォルダー " + folder.path + " は他のユーザーも書き込める状態だったため、自分だけが使えるようにしました（0700）。"};
}

}  // namespace quendaris
