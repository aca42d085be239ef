// Keeping the calendar folder in step with a server through vdirsyncer: the
// child process runner, the configuration written for vdirsyncer, the
// sentences made of its failures and the helper that keeps both versions of
// a conflict. Runs with a real server are in tests/cli/server_test.sh.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "TestFolder.h"
#include "core/common/Process.h"
#include "core/shell/ServerSync.h"

namespace quendaris {
namespace {

using namespace std::chrono_literals;

TEST(RunProcess, GivesInputGathersBothOutputsAndTheStatus)
{
    const ProcessResult r = RunProcess({"sh", "-c", "read x; echo \"got $x\"; echo err >&2; exit 3"}, "pass word\n", 10s);
    EXPECT_TRUE(r.started);
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_EQ(r.output, "got pass word\nerr\n");
}

TEST(RunProcess, AChildThatNeverReadsItsInputEndsCleanly)
{
    // Larger than any pipe's buffer; the child is gone before it is written.
    const ProcessResult r = RunProcess({"sh", "-c", "exit 0"}, std::string(1 << 20, 'x'), 10s);
    EXPECT_TRUE(r.Ok());
}

TEST(RunProcess, AMissingProgramIsToldAsNotInstalled)
{
    const ProcessResult r = RunProcess({"quendaris-no-such-program"}, "", 10s);
    EXPECT_FALSE(r.started);
    EXPECT_TRUE(r.notFound);
}

TEST(RunProcess, TheTimeLimitEndsTheRunAndWhatItStarted)
{
    testing::TestFolder dir;
    const auto start = std::chrono::steady_clock::now();
    // The grandchild would write the file after the limit, were it left running.
    const ProcessResult r =
        RunProcess({"sh", "-c", "(sleep 2; touch '" + dir.Path("late") + "') & sleep 30"}, "", 300ms);
    EXPECT_TRUE(r.timedOut);
    EXPECT_FALSE(r.Ok());
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
    ::sleep(3);
    struct stat st {};
    EXPECT_NE(::stat(dir.Path("late").c_str(), &st), 0);
}

AppState StateIn(const testing::TestFolder& dir)
{
    AppState state;
    state.paths = MakeFilePaths(dir.Path());
    state.settings.CALDIR = dir.Path("cal \"x\"");
    state.settings.SYNCURL = "https://example.org/dav/cal/";
    state.settings.SYNCUSR = "ali\"ce\\";
    return state;
}

TEST(VdirsyncerConfig, QuotesEveryValueAndKeepsThePasswordOut)
{
    testing::TestFolder dir;
    const AppState state = StateIn(dir);
    SyncTools tools;
    tools.keepBoth = "/opt/q/quendaris-cli";
    const std::string store = VdirsyncerConfig(state, tools, false);
    EXPECT_NE(store.find("username = \"ali\\\"ce\\\\\"\n"), std::string::npos) << store;
    EXPECT_NE(store.find("path = \"" + dir.Path("cal \\\"x\\\"") + "\"\n"), std::string::npos) << store;
    EXPECT_NE(store.find("password.fetch = [\"command\", \"secret-tool\", \"lookup\", \"service\", \"quendaris32\", \"url\", "
                         "\"https://example.org/dav/cal/\", \"user\", \"ali\\\"ce\\\\\"]\n"),
              std::string::npos)
        << store;
    EXPECT_NE(store.find("conflict_resolution = [\"command\", \"/opt/q/quendaris-cli\", \"sync-keep-both\", \"--\", "),
              std::string::npos)
        << store;
    EXPECT_NE(store.find("item_types = [\"VEVENT\"]\n"), std::string::npos);
    EXPECT_NE(store.find("status_path = \"" + dir.Path("vdirsyncer/status/") + "\"\n"), std::string::npos) << store;

    const std::string file = VdirsyncerConfig(state, tools, true);
    EXPECT_NE(file.find("password.fetch = [\"command\", \"cat\", \"--\", \"" + dir.Path("vdirsyncer/password") + "\"]\n"),
              std::string::npos)
        << file;
}

TEST(ServerFailureText, NamesTheCauseThenVdirsyncersReason)
{
    const struct {
        const char* output;
        bool timedOut;
        const char* sentence;
        const char* reason;
    } cases[] = {
        {"Syncing q\nerror: Unknown error occurred for q: 401, message='Unauthorized'\nerror: Use `-vdebug` to see the full traceback.\n",
         false, "サーバーに入れませんでした。ユーザー名かパスワードが違います。", "error: Unknown error occurred for q: 401, message='Unauthorized'"},
        {"error: Unknown error occurred for q: Cannot connect to host 127.0.0.1:5298 ssl:default [Connect call failed]\n", false,
         "サーバーにつながりませんでした。", "error: Unknown error occurred for q: Cannot connect to host"},
        {"error: Cannot connect to host h:443 ssl:True [SSLCertVerificationError: certificate verify failed]\n", false,
         "サーバーの証明書を確かめられなかったため", "certificate verify failed"},
        {"error: q: Storage \"q_server\" was completely emptied. If you want to delete ALL entries\n", false,
         "片方の予定がすべて消えていたため、何も削除せずに", "completely emptied"},
        {"critical: Failed to execute command: secret-tool lookup\n", false, "パスワードを取り出せませんでした", "Failed to execute"},
        {"Syncing q\n", true, "時間内に終わらなかった", "Syncing q"},
        {"something odd\n", false, "サーバーと同期できませんでした。", "something odd"},
    };
    for (const auto& c : cases) {
        const std::string text = ServerFailureText(c.output, c.timedOut);
        const size_t newline = text.find('\n');
        ASSERT_NE(newline, std::string::npos) << text;
        EXPECT_NE(text.substr(0, newline).find(c.sentence), std::string::npos) << text;
        EXPECT_NE(text.substr(newline + 1).find(c.reason), std::string::npos) << text;
        EXPECT_EQ(text.find("-vdebug"), std::string::npos) << text;
    }
}

TEST(KeepBothVersions, TheServersVersionBecomesANewEventAndBothSidesKeepTheFolders)
{
    testing::TestFolder dir;
    ::mkdir(dir.Path("cal").c_str(), 0700);
    const std::string mine = "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:abc\r\nSUMMARY:here\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
    const std::string theirs =
        "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:abc-long-uid-fol\r\n ded\r\nSUMMARY:there\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
    dir.Write("a", mine);
    dir.Write("b", theirs);
    ASSERT_FALSE(KeepBothVersions(dir.Path("cal"), dir.Path("a"), dir.Path("b")));
    EXPECT_EQ(dir.Read("b"), mine);
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.Path("cal"))) names.push_back(e.path().filename().string());
    ASSERT_EQ(names.size(), 1u);
    const std::string kept = dir.Read("cal/" + names[0]);
    const std::string uid = names[0].substr(0, names[0].size() - 4);
    EXPECT_EQ(kept, "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:" + uid + "\r\nSUMMARY:there\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    // Run again on the same conflict (a sync cut short), it writes the same file, not a third copy.
    dir.Write("b", theirs);
    ASSERT_FALSE(KeepBothVersions(dir.Path("cal"), dir.Path("a"), dir.Path("b")));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path("cal")), {}), 1);
}

}  // namespace
}  // namespace quendaris
