/*
 * Exercises AppendToHistory, which adds one line or a batch of lines to the history file, ends
 * each with CR LF and returns an error text only on failure. It also exercises the LoadSchedule
 * and SaveSchedule pair on an AppState. The FolderTest base gives each test a scratch folder
 * through PathOf, WriteFile and ReadFile. A forked child under a file-size limit makes a write
 * stop part-way, so the parent can check that the file was left as it was.
 */
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "TestFolder.h"
#include "core/shell/AppState.h"
#include "core/store/History.h"

using namespace quendaris;
using quendaris::testing::FolderTest;

class History : public FolderTest {};

TEST_F(History, CreatesThenAppendsLinesAsStoredWithCrLf)
{
    const std::string path = PathOf("Quendari.his");
    // An empty result means success, hence ASSERT_FALSE. The second line's bytes land in the file
    // exactly as passed.
    ASSERT_FALSE(AppendToHistory(path, "24/05/08 00 1 a"));
    ASSERT_FALSE(AppendToHistory(path, "@@/12/24*07 2 \x83\x70"));
    EXPECT_EQ(ReadFile(path), "24/05/08 00 1 a\r\n@@/12/24*07 2 \x83\x70\r\n");
}

TEST_F(History, ACutLastLineIsEndedBeforeTheNextOne)
{
    struct Case {
        const char* before;
        const char* after;
    };
    // A file whose last byte is LF is left as is, and one ending in a bare CR gets only the
    // missing LF. Any other non-empty ending gets a full CR LF, and an empty file gets nothing
    // before the new line.
    const Case cases[] = {
        {"old\r\n", "old\r\nnew\r\n"},
        {"old\n", "old\nnew\r\n"},        // hand-edited with LF ends: already ended
        {"old\r", "old\r\nnew\r\n"},      // cut between CR and LF
        {"24/05/0", "24/05/0\r\nnew\r\n"},  // cut inside a line
        {"x", "x\r\nnew\r\n"},
        {"", "new\r\n"},
    };
    for (const auto& c : cases) {
        const std::string path = WriteFile("h", c.before);
        ASSERT_FALSE(AppendToHistory(path, "new"));
        EXPECT_EQ(ReadFile(path), c.after) << "before: " << c.before;
    }
}

TEST_F(History, FailuresNameTheFileAndWriteNothing)
{
    mkdir(PathOf("dir.his").c_str(), 0755);
    auto error = AppendToHistory(PathOf("dir.his"), "x");
    ASSERT_TRUE(error);
    // The error text is the path, a colon and the system's reason.
    EXPECT_EQ(*error, PathOf("dir.his") + ": Is a directory");

    mkfifo(PathOf("fifo.his").c_str(), 0600);  // must not wait for a reader
    EXPECT_TRUE(AppendToHistory(PathOf("fifo.his"), "x"));

    EXPECT_TRUE(AppendToHistory(PathOf("no-such-folder/Quendari.his"), "x"));

    if (geteuid() != 0) {  // root writes anywhere
        const std::string path = WriteFile("ro.his", "old\r\n");
        chmod(path.c_str(), 0444);
        // A read-only file is refused, and its content stays byte for byte as before.
        EXPECT_TRUE(AppendToHistory(path, "x"));
        EXPECT_EQ(ReadFile(path), "old\r\n");
    }
}

TEST_F(History, AWriteCutShortLeavesNoPieceOfTheLinesNorAFileThatWasNotThere)
{
    // A file size limit stands in for a full disk: the write stops part-way.
    const auto appendLimited = [&](const std::string& path, size_t limit, const std::vector<std::string>& lines) {
        const pid_t pid = fork();
        if (pid == 0) {
            // SIGXFSZ would otherwise kill the child at the limit. Once it is ignored, the write
            // fails with an error that AppendToHistory has to report.
            signal(SIGXFSZ, SIG_IGN);
            const rlimit l{rlim_t(limit), rlim_t(limit)};
            setrlimit(RLIMIT_FSIZE, &l);
            const auto error = AppendToHistory(path, lines);
            // The exit code carries the verdict: 0 only when an error came back and it begins with
            // the path.
            _exit(error && error->find(path) == 0 ? 0 : 1);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        // A child ended by a signal counts as a failure.
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    };
    const std::string path = PathOf("Quendari.his");
    // The line takes 116 bytes with its CR LF, far past the 10-byte limit. No file may remain
    // afterwards, so an append that created the file may not leave it behind.
    EXPECT_TRUE(appendLimited(path, 10, {"24/05/02 00 1 " + std::string(100, 'b')})) << "the append did not report the failure";
    EXPECT_FALSE(std::filesystem::exists(path));

    ASSERT_FALSE(AppendToHistory(path, "24/05/01 00 1 a"));
    const std::string before = ReadFile(path);
    // Several lines of one removal: all of them or none.
    EXPECT_TRUE(appendLimited(path, before.size() + 40, {"24/05/02 00 1 b", "24/05/03 00 1 c", "24/05/04 00 1 d"}));
    EXPECT_EQ(ReadFile(path), before);
    // Without a limit the same kind of batch lands whole and in order.
    ASSERT_FALSE(AppendToHistory(path, std::vector<std::string>{"24/05/02 00 1 b", "24/05/03 00 1 c"}));
    EXPECT_EQ(ReadFile(path), before + "24/05/02 00 1 b\r\n24/05/03 00 1 c\r\n");
}

TEST_F(History, DataFileThatCouldNotBeReadIsNeverSavedOver)
{
    AppState state;
    state.paths = MakeFilePaths(PathOf(""));
    mkdir(state.paths.data.c_str(), 0755);  // a folder in the data file's place reads as an error
    // A folder where the data file should be makes LoadSchedule return an error. SaveSchedule must
    // then refuse, name the data path and leave the folder where it is.
    ASSERT_TRUE(LoadSchedule(state));
    state.schedule.Add("24/05/08 00 1 new");
    auto error = SaveSchedule(state);
    ASSERT_TRUE(error);
    EXPECT_NE(error->find(state.paths.data), std::string::npos);
    struct stat st {};
    ASSERT_EQ(stat(state.paths.data.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));

    // A file that does not exist is an empty schedule, and the first save creates it.
    AppState fresh;
    fresh.paths = MakeFilePaths(PathOf("sub"));
    mkdir(PathOf("sub").c_str(), 0755);
    EXPECT_FALSE(LoadSchedule(fresh));
    fresh.schedule.Add("24/05/08 00 1 new");
    EXPECT_FALSE(SaveSchedule(fresh));
    // The file is read in binary, so the CR LF is checked exactly as written.
    std::ifstream in(fresh.paths.data, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "24/05/08 00 1 new\r\n");
}
