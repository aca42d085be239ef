// Links in the place of the program's files: followed only where no one else
// could have put them. Links "of another user" are given to nobody by lchown,
// which only root may do; elsewhere those cases are skipped.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "TestFolder.h"
#include "core/common/SafeSave.h"
#include "core/shell/AppState.h"
#include "core/shell/DataFolder.h"
#include "core/store/DataFile.h"
#include "core/store/History.h"
#include "core/shell/StoreCommit.h"

using namespace quendaris;
using namespace quendaris::testing;
using namespace std::chrono;

namespace {

constexpr uid_t kNobody = 65534;

const std::string kFollowedNot = "a symbolic link that is not yours or lies in a folder others may write to; not followed";

class PlantedLinks : public FolderTest {
protected:
    // The data folder, and a file outside it that a link would lead to.
    void SetUp() override
    {
        std::filesystem::create_directory(PathOf("d"));
        outside = WriteFile("outside", "24/05/01 00 1 not the user's\r\n");
        PrepareStartup(state, 2024y / May / 8d, PathOf("d"));
    }
    void Plant(const std::string& name, bool othersLink)
    {
        const std::string link = PathOf("d/" + name);
        ASSERT_EQ(symlink(outside.c_str(), link.c_str()), 0);
        if (othersLink) {
            ASSERT_EQ(lchown(link.c_str(), kNobody, kNobody), 0);
        }
    }
    std::string outside;
    AppState state;
};

bool Root() { return geteuid() == 0; }

}  // namespace

TEST_F(PlantedLinks, ADataFileLinkIsFollowedOnlyWhenItAndItsFolderAreTheUsersAlone)
{
    struct Case {
        const char* name;
        bool othersLink;   // the link belongs to another user
        mode_t folderMode;  // of the folder holding it
        bool followed;
    };
    const Case cases[] = {
        {"own link, private folder", false, 0700, true},
        {"own link, folder others may read", false, 0755, true},
        {"own link, folder anyone may write", false, 0777, false},
        {"own link, sticky shared folder", false, 01777, false},
        {"another user's link, private folder", true, 0700, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.othersLink && !Root()) {
            std::cout << "skipped (needs root to give a link to another user): " << c.name << "\n";
            continue;
        }
        std::filesystem::remove(PathOf("d/Quendari.dat"));
        WriteFile("outside", "24/05/01 00 1 not the user's\r\n");
        Plant("Quendari.dat", c.othersLink);
        ASSERT_EQ(chmod(PathOf("d").c_str(), c.folderMode), 0);

        const std::optional<std::string> readError = LoadSchedule(state);
        state.schedule.Add("24/05/09 00 1 added");
        const CommitResult saved = CommitStore(state, {}, {});
        if (c.followed) {
            EXPECT_FALSE(readError);
            EXPECT_TRUE(saved.saved);
            EXPECT_EQ(ReadFile(outside), "24/05/01 00 1 not the user's\r\n24/05/09 00 1 added\r\n");
        } else {
            EXPECT_EQ(readError.value_or(""), state.paths.data + ": " + kFollowedNot);
            // Neither read nor replaced, and the link stays as it was.
            EXPECT_FALSE(saved.saved);
            EXPECT_EQ(ReadFile(outside), "24/05/01 00 1 not the user's\r\n");
            EXPECT_EQ(SafeSave(state.paths.data, "x").value_or(""), state.paths.data + ": " + kFollowedNot);
            EXPECT_EQ(ReadFile(outside), "24/05/01 00 1 not the user's\r\n");
            EXPECT_TRUE(std::filesystem::is_symlink(state.paths.data));
        }
    }
}

TEST_F(PlantedLinks, TheHistoryAndTheBackupNeverFollowALink)
{
    // Even the user's own link in a private folder: these two files are never kept elsewhere.
    Plant("Quendari.his", false);
    const std::string refused = state.paths.history + ": a symbolic link; not followed";
    EXPECT_EQ(AppendToHistory(state.paths.history, "24/05/02 00 1 deleted").value_or(""), refused);
    EXPECT_EQ(ReadHistory(state.paths.history).error.value_or(""), refused);

    // A deletion with the history on is not made at all.
    ASSERT_FALSE(WriteTextLines(state.paths.data, {"24/05/02 00 1 deleted"}));
    ASSERT_FALSE(LoadSchedule(state));
    const std::string before = ReadFile(state.paths.data);
    state.schedule.RemoveAt(0);
    const CommitResult deleted = CommitStore(state, {"24/05/02 00 1 deleted"}, [&] { state.schedule.Add("24/05/02 00 1 deleted"); });
    EXPECT_FALSE(deleted.saved);
    EXPECT_NE(deleted.error.value_or("").find(refused), std::string::npos);
    EXPECT_EQ(ReadFile(state.paths.data), before);

    // The day's first save goes on without a backup, and says why.
    Plant("Quendari.bak", false);
    state.schedule.Add("24/05/03 00 1 added");
    const CommitResult saved = CommitStore(state, {}, {});
    EXPECT_TRUE(saved.saved);
    EXPECT_NE(saved.warning.value_or("").find(state.paths.backup + ": a symbolic link; not followed"), std::string::npos);
    EXPECT_EQ(ReadFile(outside), "24/05/01 00 1 not the user's\r\n");
    EXPECT_TRUE(std::filesystem::is_symlink(state.paths.backup));
    EXPECT_TRUE(std::filesystem::is_symlink(state.paths.history));
}

TEST_F(PlantedLinks, TheXdgDataFolderIsUsedOnlyWhenItIsTheUsersOwn)
{
    const std::string base = PathOf("share");
    std::filesystem::create_directory(base);
    const std::string folder = base + "/quendaris32/";

    // Missing: made private.
    EXPECT_EQ(MakePrivateDataFolder(folder).error, "");
    struct stat st {};
    ASSERT_EQ(stat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u);

    // Open to everyone: made private, and the user is told.
    ASSERT_EQ(chmod(folder.c_str(), 0777), 0);
    const PrivateFolderResult opened = MakePrivateDataFolder(folder);
    EXPECT_EQ(opened.error, "");
    EXPECT_NE(opened.notice.find("0700"), std::string::npos);
    ASSERT_EQ(stat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u);

    // The user's own link to a folder of the user's own is the user's choice.
    std::filesystem::rename(base + "/quendaris32", PathOf("elsewhere"));
    ASSERT_EQ(symlink(PathOf("elsewhere").c_str(), (base + "/quendaris32").c_str()), 0);
    EXPECT_EQ(MakePrivateDataFolder(folder).error, "");

    if (!Root()) GTEST_SKIP() << "needs root to give a folder and a link to another user";
    // A folder of another user is not used, whether reached by a link or found in place.
    ASSERT_EQ(chown(PathOf("elsewhere").c_str(), kNobody, kNobody), 0);
    EXPECT_EQ(MakePrivateDataFolder(folder).error,
              PathOf("elsewhere") + ": the folder for the data files belongs to another user; not used");
    ASSERT_EQ(chown(PathOf("elsewhere").c_str(), 0, 0), 0);
    ASSERT_EQ(lchown((base + "/quendaris32").c_str(), kNobody, kNobody), 0);
    EXPECT_EQ(MakePrivateDataFolder(folder).error, base + "/quendaris32: " + kFollowedNot + " (the folder for the data files)");
}
