// Files that are not plain files, or are far too large, give a clear error
// at once: never a hang, never an exhausted memory, never a save over them.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "TestFolder.h"
#include "core/common/FileRead.h"
#include "core/common/SafeSave.h"
#include "core/settings/ProfileFile.h"
#include "core/store/DataFile.h"

using namespace quendaris;
using quendaris::testing::FolderTest;

class OddFiles : public FolderTest {};

TEST_F(OddFiles, OnlyRegularFilesOfASaneSizeAreRead)
{
    mkfifo(PathOf("fifo").c_str(), 0600);  // would block forever in a plain open()
    ASSERT_EQ(symlink("/dev/zero", PathOf("zero").c_str()), 0);  // would read without end
    const int fd = open(PathOf("sparse").c_str(), O_CREAT | O_WRONLY, 0600);
    ASSERT_EQ(ftruncate(fd, off_t(kMaxFileBytes) + 1), 0);  // no disk used, but over the cap
    close(fd);
    mkdir(PathOf("folder").c_str(), 0700);

    const std::pair<const char*, const char*> cases[] = {
        {"fifo", "not a regular file"},
        {"zero", "not a regular file"},
        {"sparse", "File too large (over 1024 MiB)"},
        {"folder", "Is a directory"},
    };
    for (auto [name, reason] : cases) {
        const std::string want = PathOf(name) + ": " + reason;
        const ReadResult data = ReadTextLines(PathOf(name));
        EXPECT_TRUE(data.exists) << name;
        EXPECT_EQ(data.error.value_or(""), want);
        EXPECT_TRUE(data.lines.empty()) << name;
        EXPECT_EQ(ProfileFile::Load(PathOf(name)).LoadError().value_or(""), want);
    }

    // A file that grows past the cap while it is read stops there too.
    WriteFile("small", std::string(100, 'x'));
    std::string seen;
    auto small = ReadRegularFile(PathOf("small"), [&](std::string_view b) { seen.append(b); }, 50);
    EXPECT_EQ(small.error.value_or(""), PathOf("small") + ": File too large (over 0 MiB)");
}

TEST_F(OddFiles, SavesNeverReplaceALinkOrSomethingThatIsNoFile)
{
    // A chain longer than the system follows: the save fails and replaces no link.
    WriteFile("target", "old");
    std::string previous = "target";
    for (int i = 0; i < 45; ++i) {
        const std::string link = "link" + std::to_string(i);
        ASSERT_EQ(symlink(previous.c_str(), PathOf(link).c_str()), 0);
        previous = link;
    }
    auto error = SafeSave(PathOf(previous), "new");
    ASSERT_TRUE(error);
    EXPECT_EQ(*error, PathOf(previous) + ": Too many levels of symbolic links");
    struct stat st {};
    ASSERT_EQ(lstat(PathOf(previous).c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(ReadFile(PathOf("target")), "old");
    // A short chain still reaches its file.
    EXPECT_FALSE(SafeSave(PathOf("link3"), "new"));
    EXPECT_EQ(ReadFile(PathOf("target")), "new");

    // A file made read-only by its user is not replaced, though its folder would allow it.
    const std::string readOnly = WriteFile("ro", "kept");
    chmod(readOnly.c_str(), 0444);
    EXPECT_EQ(SafeSave(readOnly, "x").value_or(""), readOnly + ": Permission denied");
    EXPECT_EQ(ReadFile(readOnly), "kept");

    mkfifo(PathOf("fifo").c_str(), 0600);
    EXPECT_EQ(SafeSave(PathOf("fifo"), "x").value_or(""), PathOf("fifo") + ": not a regular file");
    ASSERT_EQ(lstat(PathOf("fifo").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_EQ(dir_.Count(), 48u);  // no temporary file left behind
}
