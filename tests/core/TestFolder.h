/*
 * Gives each test a folder of its own under the system's temporary directory, made by mkdtemp from
 * the XXXXXX template and removed with everything in it by the destructor; FolderTest wraps it so
 * tests name, write and read files by their bare names.
 */
#pragma once
// A temporary folder per test, removed afterwards.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

namespace quendaris::testing {

class TestFolder {
public:
    TestFolder()
    {
        std::string tmpl = (std::filesystem::temp_directory_path() / "quendaris-test-XXXXXX").string();
        path_ = mkdtemp(tmpl.data());
    }
    // Owner rights are added back first, so a test that took them away still has its folder
    // removed; the error_code overloads keep the destructor from throwing.
    ~TestFolder()
    {
        std::error_code ec;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(path_, ec);
    }
    // An empty name gives the folder itself with a trailing slash.
    std::string Path(const std::string& name = {}) const { return name.empty() ? path_ + "/" : path_ + "/" + name; }
    void Write(const std::string& name, const std::string& bytes) const
    {
        std::ofstream(Path(name), std::ios::binary) << bytes;
    }
    std::string Read(const std::string& name) const
    {
        std::ifstream in(Path(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    size_t Count() const
    {
        return size_t(std::distance(std::filesystem::directory_iterator(path_), {}));
    }

private:
    std::string path_;
};

// Names each test's files inside a fresh temporary folder.
class FolderTest : public ::testing::Test {
protected:
    std::string PathOf(const std::string& name) const { return dir_.Path(name); }
    std::string WriteFile(const std::string& name, const std::string& bytes) const
    {
        dir_.Write(name, bytes);
        return PathOf(name);
    }
    // Only the file name of the path is kept, so any path names a file inside this folder.
    std::string ReadFile(const std::string& path) const { return dir_.Read(std::filesystem::path(path).filename()); }

    TestFolder dir_;
};

}  // namespace quendaris::testing
