/*
 * Finds the folder holding the running program by reading the /proc/self/exe link, and builds from
 * that folder the fixed set of file names the program keeps side by side. RemoveStaleFiles then
 * clears what interrupted saves left beside those files, treating history and backup more strictly
 * than data and settings.
 */
#include "core/shell/ProgramFolder.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "core/common/Retry.h"
#include "core/common/SafeSave.h"

namespace quendaris {

std::string ProgramFolder(std::string* error)
{
    char buf[PATH_MAX];
    // One byte is held back because readlink writes no terminating NUL; the string below is built
    // from the returned length n instead.
    const ssize_t n = RetryEintr([&] { return readlink("/proc/self/exe", buf, sizeof buf - 1); });
    // A zero length or a relative link target is refused like a failing call; errno is reported
    // only when readlink itself failed.
    if (n <= 0 || buf[0] != '/') {
        if (error) *error = std::string("cannot find the program's own folder: /proc/self/exe: ") + (n < 0 ? std::strerror(errno) : "not an absolute path");
        return {};
    }
    std::string path(buf, size_t(n));
    // Keeps everything up to and including the last slash: "/opt/q/bin/quendari" gives
    // "/opt/q/bin/".
    return path.substr(0, path.rfind('/') + 1);
}

FilePaths MakeFilePaths(const std::string& folderWithSlash)
{
    std::string folder = folderWithSlash;
    // An empty folder means the current one, and a missing slash is added, so "dir" and "dir/"
    // give the same paths.
    if (folder.empty()) folder = "./";
    if (folder.back() != '/') folder += '/';
    return {folder + "Quendari.ini", folder + "Quendari.dat", folder + "Quendari.his", folder, folder + "Quendari.bak", folder + "Quendari.sync"};
}

void RemoveStaleFiles(const FilePaths& paths)
{
    // The history and the backup never follow a link; the data and settings files follow the user's own.
    for (const auto* path : {&paths.data, &paths.ini}) RemoveStaleSaveFiles(*path);
    for (const auto* path : {&paths.history, &paths.backup}) RemoveStaleSaveFiles(*path, LinkRule::Never);
}

}  // namespace quendaris
