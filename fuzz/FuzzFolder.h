#pragma once
// A private folder for the targets that save files, made once per run and
// removed when the run ends; the path ends in "/".
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace quendaris {

inline const std::string& FuzzFolder()
{
    static const std::string folder = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::string t = std::string(tmp && *tmp ? tmp : "/tmp") + "/quendaris-fuzz-XXXXXX";
        if (!mkdtemp(t.data())) std::abort();
        static std::string removeAtExit;
        removeAtExit = t;
        std::atexit([] { std::filesystem::remove_all(removeAtExit); });
        return t + "/";
    }();
    return folder;
}

}  // namespace quendaris
