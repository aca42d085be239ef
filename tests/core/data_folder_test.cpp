/*
 * Checks two functions. ChooseDataFolder decides where data files live from the program's folder,
 * the user's rights on it, and the XDG_DATA_HOME and HOME values. MakeUserFolder creates that
 * folder together with the folders above it. A choice returns the folder ending in a slash,
 * whether it is the per-user folder (systemWide), and an error text that is empty on success.
 */
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "TestFolder.h"
#include "core/shell/DataFolder.h"

using namespace quendaris;
using quendaris::testing::TestFolder;

TEST(DataFolder, BesideAUsersOwnCopyElseInTheXdgDataFolder)
{
    struct Case {
        const char* name;
        std::string program;
        ProgramFolderAccess access;
        DataFolderEnvironment env;
        std::string folder;
        bool systemWide;
    };
    // Here the user owns the program's folder and may write in it. This is the only access for
    // which the data stay beside the program, and even then not for /usr/bin.
    const ProgramFolderAccess own{true, true};
    // A HOME ending in a slash still gives a single slash before .local. A HOME of / gives
    // /.local/share/quendaris32/.
    const Case cases[] = {
        {"a folder install keeps its files beside it", "/home/u/quendaris32/", own, {"/x", "/home/u"}, "/home/u/quendaris32/", false},
        {"a folder of another user", "/opt/q/", {false, true}, {"", "/home/u"}, "/home/u/.local/share/quendaris32/", true},
        {"a folder the user may not write", "/home/u/ro/", {true, false}, {"", "/home/u"}, "/home/u/.local/share/quendaris32/", true},
        {"the package's /usr/bin", "/usr/bin/", {false, false}, {"", "/home/u"}, "/home/u/.local/share/quendaris32/", true},
        {"/usr/bin even for root, who may write there", "/usr/bin/", own, {"", "/root"}, "/root/.local/share/quendaris32/", true},
        {"XDG_DATA_HOME wins over HOME", "/usr/bin/", {}, {"/data/u/", "/home/u"}, "/data/u/quendaris32/", true},
        {"a relative XDG_DATA_HOME is ignored", "/usr/bin/", {}, {"data", "/home/u/"}, "/home/u/.local/share/quendaris32/", true},
        {"a home of /", "/usr/bin/", {}, {"", "/"}, "/.local/share/quendaris32/", true},
    };
    for (const Case& c : cases) {
        const DataFolderChoice got = ChooseDataFolder(c.program, c.access, c.env);
        EXPECT_EQ(got.folder, c.folder) << c.name;
        EXPECT_EQ(got.systemWide, c.systemWide) << c.name;
        EXPECT_EQ(got.error, "") << c.name;
    }
    // Neither names an absolute folder: no guess at the current folder.
    for (const DataFolderEnvironment& env : {DataFolderEnvironment{"", ""}, DataFolderEnvironment{"rel", "also-rel"}}) {
        // When neither variable is an absolute path, the folder is empty and the error text says
        // why.
        const DataFolderChoice none = ChooseDataFolder("/usr/bin/", {}, env);
        EXPECT_EQ(none.folder, "");
        EXPECT_NE(none.error, "");
    }
}

TEST(DataFolder, MadePrivateWithTheFoldersAboveIt)
{
    TestFolder home;
    const std::string folder = home.Path(".local/share/quendaris32/");
    // An empty return means success; this one call creates .local, .local/share and the data
    // folder.
    ASSERT_EQ(MakeUserFolder(folder), "");
    for (const std::string& path : {home.Path(".local"), home.Path(".local/share"), home.Path(".local/share/quendaris32")}) {
        struct stat st {};
        ASSERT_EQ(stat(path.c_str(), &st), 0) << path;
        EXPECT_TRUE(S_ISDIR(st.st_mode)) << path;
        // None of the created levels has any group or other permission bit set.
        EXPECT_EQ(st.st_mode & 077, 0u) << path;
    }
    // Once there it is used as it is.
    EXPECT_EQ(MakeUserFolder(folder), "");
    home.Write("file", "x");
    // A path that exists as a file is refused, with the path followed by the system's text for the
    // error.
    EXPECT_EQ(MakeUserFolder(home.Path("file")), home.Path("file") + ": Not a directory");
}
