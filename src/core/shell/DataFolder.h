#pragma once
// Where the three files live. A copy of the program in a folder of the
// user's own keeps them beside itself; a copy installed for the whole system
// (in /usr/bin, or anywhere the user may not write) keeps them in the user's
// XDG data folder, so nothing is ever written next to a shared program file.
#include <string>

namespace quendaris {

struct ProgramFolderAccess {
    bool ownedByUser = false;  // the folder belongs to the user running the program
    bool writable = false;     // and the user may create files in it
};

struct DataFolderEnvironment {
    std::string xdgDataHome;  // $XDG_DATA_HOME as set (ignored unless absolute)
    std::string home;         // $HOME, or the password file's home when unset
};

struct DataFolderChoice {
    std::string folder;      // with a trailing "/"; empty when none could be found
    bool systemWide = false;  // the XDG folder, which may not exist yet
    std::string error;       // why no folder could be found
};

// The rule alone: the program's folder (with its trailing "/"), what the
// user may do there, and the environment.
DataFolderChoice ChooseDataFolder(const std::string& programFolder, ProgramFolderAccess access, const DataFolderEnvironment& env);

// Whether a folder is one of the system's own program folders, where the
// data never goes even for a user who could write there (root).
bool IsSystemProgramFolder(const std::string& folderWithSlash);

// The user's home as the password file gives it, whatever $HOME says; empty when unknown.
std::string PasswordHome();

// An XDG base folder, with a trailing "/": the variable's value when it is
// absolute, else the home with the default below it ("/.local/share",
// "/.config"); empty when neither is absolute.
std::string XdgBaseFolder(const std::string& variable, const std::string& home, const char* belowHome);

// $HOME, or the password file's home when it is unset or empty.
std::string UserHome();

// The same for the running program, from the file system and the environment.
DataFolderChoice DataFolderOfThisProgram();

// Makes the folder (and the missing folders above it) private to the user,
// mode 0700, when it is not there, as the XDG rules ask of the data and
// autostart folders. An error text ("path: reason") when it cannot be a folder.
std::string MakeUserFolder(const std::string& folderWithSlash);

struct PrivateFolderResult {
    std::string error;   // why the folder is not used ("path: reason"); empty when it is
    std::string notice;  // UTF-8: what was done to it first (made private), for the user
};

// The XDG data folder, made when missing, and used only when it is the
// user's own: a link to it must be the user's in a folder no one else may
// write to, and the folder must belong to the user; one that others may
// write to is made private (mode 0700) and the notice says so.
PrivateFolderResult MakePrivateDataFolder(const std::string& folderWithSlash);

}  // namespace quendaris
