#pragma once
#include <string>

namespace quendaris {

// The folder of the running program file, with a trailing "/". Empty when
// the system cannot tell (no /proc, a failing readlink), with the reason in
// `error`: the current folder is no stand-in for it.
std::string ProgramFolder(std::string* error = nullptr);

struct FilePaths {
    std::string ini, data, history, folder;
    std::string backup;  // the data file as it was before the first save of a day
    std::string calendarState;  // what the last pass over the calendar folder saw
};
FilePaths MakeFilePaths(const std::string& folderWithSlash);

// Removes what saves a kill interrupted left beside the files (SafeSave.h);
// only while holding the single-instance guard.
void RemoveStaleFiles(const FilePaths& paths);

}  // namespace quendaris
