/*
 * Gives each test of a fixture built on TempFolder its own folder under the system temporary
 * directory. SetUp makes the folder with mkdtemp and TearDown deletes it with everything inside.
 * In between, the helpers build paths in it and write or read files as raw bytes.
 */
#pragma once
// A temporary folder per test for the settings-file tests; removed afterwards.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

namespace quendaris::testing {

class TempFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "quendaris-settings-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in the buffer itself, so pattern then holds the folder's
        // real name.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    void TearDown() override
    {
        std::error_code ec;
        // Owner permissions go back onto the folder first, so a test that took them away cannot
        // stop remove_all; errors land in ec and are ignored.
        std::filesystem::permissions(folder_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(folder_, ec);
    }

    std::string PathOf(const std::string& name) const { return (folder_ / name).string(); }

    std::string WriteFile(const std::string& name, std::string_view bytes) const
    {
        const std::string path = PathOf(name);
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    static std::string ReadFile(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    std::filesystem::path folder_;
};

}  // namespace quendaris::testing
