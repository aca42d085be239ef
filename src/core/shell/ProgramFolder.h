#pragma once
#include <string>

namespace quendaris {

// The folder of the running program file, with a trailing "/". The program's
// three files always live there, never in the current folder.
std::string ProgramFolder();

struct FilePaths {
    std::string ini, data, history, folder;
};
FilePaths MakeFilePaths(const std::string& folderWithSlash);

}  // namespace quendaris
