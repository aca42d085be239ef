/*
 * Checks PlanHistoryViewer, which decides from the history path and the configured viewer whether
 * there is nothing to open, the configured program should run, or the desktop's default opener
 * should be used. The fixture makes small shell scripts in a scratch folder, marked executable or
 * not, to serve as viewers.
 */
#include "core/setup/HistoryViewer.h"

#include "core/common/Sjis.h"
#include "TestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace quendaris;
namespace fs = std::filesystem;

namespace {

class HistoryViewerTest : public quendaris::testing::FolderTest {
protected:
    std::string MakeFile(const std::string& name, bool executable)
    {
        // Every file gets a script line, so the only difference between viewers is the owner-exec
        // bit.
        const std::string path = WriteFile(name, "#!/bin/sh\n");
        if (executable) fs::permissions(path, fs::perms::owner_exec, fs::perm_options::add);
        return path;
    }
};

TEST_F(HistoryViewerTest, NoHistoryFileMeansNothingToOpen)
{
    const std::string viewer = MakeFile("viewer", true);
    // A missing history file and a directory in its place both count as no history, even though
    // the viewer is a valid executable.
    EXPECT_EQ(PlanHistoryViewer(PathOf("Quendari.his"), viewer).kind, HistoryViewerPlan::Kind::NoHistory);
    fs::create_directory(PathOf("Quendari.his"));
    EXPECT_EQ(PlanHistoryViewer(PathOf("Quendari.his"), viewer).kind, HistoryViewerPlan::Kind::NoHistory);
    EXPECT_EQ(NoHistoryMessage(), Sj("履歴ファイルはありません"));
}

TEST_F(HistoryViewerTest, TheViewerRunsOnlyWhenItIsAnExecutableFile)
{
    const std::string history = WriteFile("Quendari.his", "24/05/08 00 1 x\r\n");
    // Blanks, shell characters and a Japanese name are all part of the file's name.
    const std::string odd = MakeFile("my viewer; rm -rf $HOME `x` 表示", true);
    const std::string plain = MakeFile("not-executable", false);
    fs::create_directory(PathOf("folder"));
    // The folder carries the owner's execute bit, so the folder case shows that an exec bit alone
    // is not enough: the viewer has to be a file.
    fs::permissions(PathOf("folder"), fs::perms::owner_all);

    struct Case {
        const char* what;
        std::string viewer;  // CP932, as stored
        HistoryViewerPlan::Kind kind;
        std::string program;
    };
    // The setting is given in its stored encoding while the plan's program is the native path.
    // Every setting that cannot run falls back to DesktopDefault with an empty program.
    const Case cases[] = {
        {"none set", "", HistoryViewerPlan::Kind::DesktopDefault, ""},
        {"odd name", Sj(odd), HistoryViewerPlan::Kind::Viewer, odd},
        {"gone", Sj(PathOf("gone")), HistoryViewerPlan::Kind::DesktopDefault, ""},
        {"not executable", Sj(plain), HistoryViewerPlan::Kind::DesktopDefault, ""},
        {"a folder", Sj(PathOf("folder")), HistoryViewerPlan::Kind::DesktopDefault, ""},
    };
    for (const auto& c : cases) {
        const HistoryViewerPlan plan = PlanHistoryViewer(history, c.viewer);
        EXPECT_EQ(plan.kind, c.kind) << c.what;
        EXPECT_EQ(plan.program, c.program) << c.what;
    }
}

}  // namespace
