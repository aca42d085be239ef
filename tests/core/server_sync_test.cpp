// Keeping the calendar folder in step with a server through vdirsyncer: the
// child process runner, the configuration written for vdirsyncer, the
// sentences made of its failures and the helper that keeps both versions of
// a conflict. Runs with a real server are in tests/cli/server_test.sh.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "TestFolder.h"
#include "core/common/Process.h"
#include "core/common/XmlTree.h"
#include "core/shell/ServerSync.h"
#include "core/shell/VdirsyncerPair.h"

namespace quendaris {
namespace {

using namespace std::chrono_literals;

// RunProcess hands the input string to the child's standard input and gathers standard output and
// standard error into the one output field. The script's stdout line comes first and its stderr
// line second, in the order the child wrote them. The shell's exit status 3 comes back unchanged
// in exitCode.
TEST(RunProcess, GivesInputGathersBothOutputsAndTheStatus)
{
    const ProcessResult r = RunProcess({"sh", "-c", "read x; echo \"got $x\"; echo err >&2; exit 3"}, "pass word\n", 10s);
    EXPECT_TRUE(r.started);
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_EQ(r.output, "got pass word\nerr\n");
}

// The shell exits without reading, so the 1 MiB of input meets a pipe with no reader. The test
// passes only if RunProcess neither blocks on that write nor is ended by SIGPIPE, and still takes
// the exit status 0 as success.
TEST(RunProcess, AChildThatNeverReadsItsInputEndsCleanly)
{
    // Larger than any pipe's buffer; the child is gone before it is written.
    const ProcessResult r = RunProcess({"sh", "-c", "exit 0"}, std::string(1 << 20, 'x'), 10s);
    EXPECT_TRUE(r.Ok());
}

// A program that cannot be found is told apart from one that started and failed: started is false
// and notFound is true, so the two cases can be reported differently.
TEST(RunProcess, AMissingProgramIsToldAsNotInstalled)
{
    const ProcessResult r = RunProcess({"quendaris-no-such-program"}, "", 10s);
    EXPECT_FALSE(r.started);
    EXPECT_TRUE(r.notFound);
}

// The shell starts a background subshell that would create the file "late" after two seconds, then
// sleeps thirty seconds in the foreground. With a 300 ms limit, the run must end as timed out
// within five seconds. Three seconds later the file must still be missing, so the limit has to end
// that subshell too, not only the shell RunProcess started.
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

// The calendar folder name holds a double quote, and the user name holds a double quote and a
// backslash, so every test built on this state checks the escaping of both characters. The file
// paths come from MakeFilePaths on the test folder.
AppState StateIn(const testing::TestFolder& dir)
{
    AppState state;
    state.paths = MakeFilePaths(dir.Path());
    state.settings.CALDIR = dir.Path("cal \"x\"");
    state.settings.SYNCURL = "https://example.org/dav/cal/";
    state.settings.SYNCUSR = "ali\"ce\\";
    return state;
}

// The last argument of VdirsyncerConfig chooses where the password comes from: false gives a
// secret-tool lookup, true a file read with cat. Every value is written as a double-quoted string
// in which each quote and backslash gains a backslash, as the user name and calendar path show.
TEST(VdirsyncerConfig, QuotesEveryValueAndKeepsThePasswordOut)
{
    testing::TestFolder dir;
    const AppState state = StateIn(dir);
    SyncTools tools;
    // The keepBoth program becomes the conflict_resolution command, followed by its sync-keep-both
    // subcommand and "--", so vdirsyncer calls back into this program when both sides changed an
    // event.
    tools.keepBoth = "/opt/q/quendaris-cli";
    const std::string store = VdirsyncerConfig(state, tools, false);
    EXPECT_NE(store.find("username = \"ali\\\"ce\\\\\"\n"), std::string::npos) << store;
    EXPECT_NE(store.find("path = \"" + dir.Path("cal \\\"x\\\"") + "\"\n"), std::string::npos) << store;
    // The address without a slash, which vdirsyncer's normpath of each word would change.
    EXPECT_NE(store.find("password.fetch = [\"command\", \"secret-tool\", \"lookup\", \"service\", \"quendaris32\", \"url\", "
                         "\"https:%2F%2Fexample.org%2Fdav%2Fcal%2F\", \"user\", \"ali\\\"ce\\\\\"]\n"),
              std::string::npos)
        << store;
    EXPECT_NE(store.find("conflict_resolution = [\"command\", \"/opt/q/quendaris-cli\", \"sync-keep-both\", \"--\", "),
              std::string::npos)
        << store;
    EXPECT_NE(store.find("item_types = [\"VEVENT\"]\n"), std::string::npos);
    EXPECT_NE(store.find("status_path = \"" + dir.Path("vdirsyncer/status/") + "\"\n"), std::string::npos) << store;

    // With true, the password is read by cat from vdirsyncer/password among the program's files.
    // The "--" keeps a path that starts with a dash from being taken as an option.
    const std::string file = VdirsyncerConfig(state, tools, true);
    EXPECT_NE(file.find("password.fetch = [\"command\", \"cat\", \"--\", \"" + dir.Path("vdirsyncer/password") + "\"]\n"),
              std::string::npos)
        << file;
}

// Each case is a whole file and whether [pair mine] is found in it, by configparser's line rules.
// A header may be the last line without an ending, lines may end in CR LF or a lone CR, and blanks
// may follow the header. An indented header counts only when no value above it could be continued.
// A '#' line is a comment, and a longer or shorter pair name does not match.
TEST(ReadVdirsyncerPair, FindsThePairAsVdirsyncersConfigparserReadsTheFile)
{
    const struct {
        const char* text;
        bool found;
    } cases[] = {
        {"[general]\n[pair mine]\na = \"x\"\n", true},
        {"[pair mine]", true},                       // the last line, without an end
        {"[general]\r\n[pair mine] \t\r\n", true},  // CR LF, blanks after it
        {"[general]\r[pair mine]\r", true},          // CRs alone
        {" [pair mine]\n", true},                    // indented, with no value above to go on with
        {"[pair mine2]\n[pair mi]\n", false},        // other pairs only
        {"# [pair mine]\n", false},                  // a comment
        {"[a]\nx = 1\n  [pair mine]\n", false},      // the value of x going on
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(ReadVdirsyncerPair(c.text, "mine").has_value(), c.found) << ::testing::PrintToString(std::string(c.text));

    // Keys in any case, with "=" or ":", values going on over indented lines, comments between.
    const auto pair = ReadVdirsyncerPair("[pair mine]\nA: \"here\"\n; theirs\nb = \"th\\u00e9re\"\ncollections = [\"from a\",\n    \"from b\"]\n"
                                         "[storage here]\nType = \"filesystem\"\npath = \"~/cal\"\nfileext=\".ics\"\n"
                                         "[storage th\xC3\xA9re]\ntype = \"caldav\"\npath.fetch = [\"command\", \"x\"]\n",
                                         "mine");
    ASSERT_TRUE(pair);
    // The storage names come from the keys a and b whatever their case or separator ("A:" here).
    // The "; theirs" comment line between keys is skipped. The collections list spread over an
    // indented second line is read as one value, so collectionsNull is false.
    EXPECT_EQ(pair->a.storage, "here");
    EXPECT_EQ(pair->a.type, "filesystem");
    EXPECT_EQ(pair->a.path, "~/cal");
    EXPECT_EQ(pair->a.fileext, ".ics");
    // The value of b spells a letter with a JSON escape while the section header holds the raw
    // UTF-8 bytes, so the two match only once the escape is decoded.
    EXPECT_EQ(pair->b.storage, "th\xC3\xA9re");
    EXPECT_TRUE(pair->b.sectionFound && pair->b.pathFetched);
    EXPECT_FALSE(pair->collectionsNull);

    // JSON's escapes: a character beyond the basic plane in two halves; a value that is no JSON string is none.
    const auto escaped = ReadVdirsyncerPair("[pair mine]\na = \"s\"\n[storage s]\npath = \"/d/\\ud83d\\udcc5\\t\\\"\"\ntype = \"\\u00zz\"\n"
                                            "fileext = \".ics\\\"\n",
                                            "mine");
    // The two escapes of a surrogate pair become one four-byte UTF-8 sequence, and the tab and
    // quote escapes are decoded. The type holds an escape with non-hex digits, and the closing
    // quote of fileext is escaped so its string never ends. Both come back as no value.
    ASSERT_TRUE(escaped);
    EXPECT_EQ(escaped->a.path, "/d/\xF0\x9F\x93\x85\t\"");
    EXPECT_EQ(escaped->a.type, std::nullopt);
    EXPECT_EQ(escaped->a.fileext, std::nullopt);
}

// Each case writes [general], [pair mine], a storage "here" and a caldav storage "there", then
// calls UseOwnPair. A pair is taken, and SYNCPAIR set to its name, when either side is a
// filesystem storage with fileext ".ics" whose path reaches the calendar folder directly, through
// "/./", through "~" or through a symbolic link. With collections ["from a", "from b"], the path
// must be the folder's parent. Otherwise the message holds the refusal fragment.
TEST(UseOwnPair, TakesOnlyAPairThatSyncsTheCalendarFolder)
{
    testing::TestFolder dir;
    ::mkdir(dir.Path("cal \"x\"").c_str(), 0700);
    ::symlink(dir.Path("cal \"x\"").c_str(), dir.Path("link").c_str());
    // The folder as vdirsyncer's JSON writes it: quotes and backslashes escaped.
    const auto json = [](std::string path) {
        std::string out;
        for (char c : path) out += (c == '"' || c == '\\') ? std::string{'\\', c} : std::string{c};
        return out;
    };
    const std::string folder = json(dir.Path("cal \"x\""));
    const std::string parent = json(dir.Path());
    // HOME is pointed at the test folder so that the "~/" path in the third case resolves to the
    // calendar folder. The old value, or its absence, is restored after the loop.
    const char* const home = std::getenv("HOME");
    const std::string oldHome = home ? home : "";
    ::setenv("HOME", dir.Path().c_str(), 1);
    const std::string server = "[storage there]\ntype = \"caldav\"\nurl = \"https://h/\"\n";
    const struct {
        std::string pair, here;
        const char* refusal;  // none: taken
    } cases[] = {
        {"a = \"here\"\nb = \"there\"\ncollections = null", "type = \"filesystem\"\npath = \"" + folder + "\"\nfileext = \".ics\"", nullptr},
        {"a = \"there\"\nb = \"here\"\ncollections = null", "type = \"filesystem\"\npath = \"" + folder + "/./\"\nfileext = \".ics\"", nullptr},
        {"a = \"here\"\nb = \"there\"\ncollections = null", "type = \"filesystem\"\npath = \"~/cal \\\"x\\\"\"\nfileext = \".ics\"", nullptr},
        {"a = \"here\"\nb = \"there\"\ncollections = null", "type = \"filesystem\"\npath = \"" + json(dir.Path("link")) + "\"\nfileext = \".ics\"",
         nullptr},
        // With collections each is a folder under the path.
        {"a = \"here\"\nb = \"there\"\ncollections = [\"from a\", \"from b\"]", "type = \"filesystem\"\npath = \"" + parent + "\"\nfileext = \".ics\"",
         nullptr},
        {"a = \"here\"\nb = \"there\"\ncollections = [\"from a\"]", "type = \"filesystem\"\npath = \"" + folder + "\"\nfileext = \".ics\"",
         " が予定表フォルダーではありません"},
        {"a = \"here\"\nb = \"there\"\ncollections = null", "type = \"filesystem\"\npath = \"" + parent + "\"\nfileext = \".ics\"",
         " が予定表フォルダーではありません"},
        {"a = \"here\"\nb = \"there\"\ncollections = null", "type = \"filesystem\"\npath = \"" + folder + "\"\nfileext = \".vcf\"",
         "fileext が \".ics\" ではありません"},
        {"a = \"here\"\nb = \"there\"\ncollections = null", "type = \"caldav\"\nurl = \"https://h2/\"", "type = \"filesystem\"）がありません"},
        {"a = \"elsewhere\"\nb = \"there\"\ncollections = null", "type = \"filesystem\"", "[storage elsewhere] がありません"},
        // A path a command gives is known only when vdirsyncer runs.
        {"a = \"here\"\nb = \"there\"\ncollections = null", "type = \"filesystem\"\npath.fetch = [\"command\", \"x\"]\nfileext = \".ics\"", nullptr},
    };
    for (const auto& c : cases) {
        AppState state = StateIn(dir);
        const std::string text = "[general]\nstatus_path = \"s\"\n[pair mine]\n" + c.pair + "\n[storage here]\n" + c.here + "\n" + server;
        dir.Write("own.conf", text);
        const ServerOutcome out = UseOwnPair(state, dir.Path("own.conf"), "mine");
        EXPECT_EQ(out.ok, !c.refusal) << text << "\n" << out.message;
        if (c.refusal) {
            EXPECT_NE(out.message.find(c.refusal), std::string::npos) << text << "\n" << out.message;
        }
        // A refused pair must leave SYNCPAIR at the empty value StateIn gave it, so a refusal
        // changes nothing in the state.
        EXPECT_EQ(state.settings.SYNCPAIR, c.refusal ? "" : "mine") << text;
    }
    if (home) ::setenv("HOME", oldHome.c_str(), 1); else ::unsetenv("HOME");
}

// ServerFailureText turns vdirsyncer's output into a first line naming the cause, then the
// vdirsyncer line behind it on the next line. Causes are picked by patterns such as an HTTP 401, a
// refused connection, a failed certificate check, an emptied storage or a failed password command.
// A timeout is named even when the output has no error line, and unknown output gets a general
// sentence.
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
        {"error: Unknown error occurred: Command '['secret-tool', 'lookup']' returned non-zero exit status 1.\n", false,
         "パスワードを取り出せませんでした", "returned non-zero exit status 1"},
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

// A stand-in curl serving a server's answers by address: a body, then
// curl's "-w" line (status and the address it ended at).
SyncTools ServerOfAnswers(const testing::TestFolder& dir, const std::vector<std::pair<std::string, std::string>>& answers)
{
    // The loop leaves the last argument in url, so the script answers by curl's final argument.
    // Each address asked is appended to the "asked" file, one line per call.
    std::string script = "#!/bin/sh\nfor a; do url=$a; done\necho \"$url\" >>'" + dir.Path("asked") + "'\ncase $url in\n";
    for (size_t i = 0; i < answers.size(); ++i) {
        dir.Write("answer" + std::to_string(i), answers[i].second);
        // A known address prints its saved body, then a line with status 207 and the address as
        // the -w line. The leading newline keeps that line apart from a body that has no final
        // newline.
        script += "'" + answers[i].first + "') cat '" + dir.Path("answer" + std::to_string(i)) + "'; printf '\\n207 %s' \"$url\" ;;\n";
    }
    script += "*) printf '\\n404 %s' \"$url\" ;;\nesac\n";
    dir.Write("curl", script);
    ::chmod(dir.Path("curl").c_str(), 0700);
    SyncTools tools;
    tools.curl = dir.Path("curl");
    return tools;
}

// ParseXml gives each element its namespace URI and local name whatever prefix the answer used. It
// decodes character references and keeps CDATA text as written, while the external entity named in
// the DOCTYPE is not expanded.
TEST(ServerAnswer, IsReadWithItsNamespacesAndTextsAndNeverReachesOutOfTheAnswer)
{
    const auto root = ParseXml("<?xml version=\"1.0\"?>\n<!DOCTYPE m [<!ENTITY secret SYSTEM \"file:///etc/hostname\">]>"
                               "<d:multistatus xmlns:d=\"DAV:\" xmlns:c=\"urn:ietf:params:xml:ns:caldav\">"
                               "<d:response><d:displayname>A &amp; B &#x65E5;<![CDATA[<x>]]></d:displayname>"
                               "<c:comp name=\"VEVENT\"/><d:leak>&secret;</d:leak></d:response></d:multistatus>");
    ASSERT_TRUE(root);
    EXPECT_EQ(root->ns, "DAV:");
    EXPECT_EQ(root->name, "multistatus");
    const XmlElement* response = root->Child("DAV:", "response");
    ASSERT_TRUE(response);
    // The text joins the decoded "&amp;" and numeric reference with the CDATA section, whose "<x>"
    // stays literal text.
    EXPECT_EQ(response->Child("DAV:", "displayname")->text, "A & B 日<x>");
    // comp lies two levels below the root, so All finds elements deeper than the root's own
    // children.
    EXPECT_EQ(root->All("urn:ietf:params:xml:ns:caldav", "comp").at(0)->Attribute("name"), "VEVENT");
    // A file the answer names is not read into it.
    EXPECT_EQ(response->Child("DAV:", "leak")->text, "");

    // Each broken input gives no tree at all: empty text, an unclosed element, a mismatched end
    // tag, two root elements and plain words.
    for (const char* broken : {"", "<d:a xmlns:d=\"DAV:\">", "<a></b>", "<a/><b/>", "not xml"}) EXPECT_FALSE(ParseXml(broken)) << broken;
}

// The typed address is not served, so discovery falls back to the well-known address. That answer
// names the principal by a relative href, and its calendar-home-set propstat is a 404. The
// principal's calendar-home-set then leads to the home, whose listing holds the home itself and
// four collections.
TEST(ListServerCalendars, FollowsThePrincipalToTheHomeAndListsItsEventCalendars)
{
    testing::TestFolder dir;
    const std::string root = "https://cloud.example/remote.php/dav/";
    const SyncTools tools = ServerOfAnswers(
        dir, {
                 // The address typed is not there: the well-known address answers (after its redirect).
                 {"https://cloud.example/.well-known/caldav",
                  "<?xml version=\"1.0\"?>\n<d:multistatus xmlns:d=\"DAV:\"><d:response><d:href>/remote.php/dav/</d:href>"
                  "<d:propstat><d:prop><d:current-user-principal><d:href>/remote.php/dav/principals/users/alice/</d:href>"
                  "</d:current-user-principal></d:prop><d:status>HTTP/1.1 200 OK</d:status></d:propstat>"
                  "<d:propstat><d:prop><cal:calendar-home-set xmlns:cal=\"urn:ietf:params:xml:ns:caldav\"/></d:prop>"
                  "<d:status>HTTP/1.1 404 Not Found</d:status></d:propstat></d:response></d:multistatus>"},
                 {root + "principals/users/alice/",
                  "<multistatus xmlns=\"DAV:\" xmlns:C=\"urn:ietf:params:xml:ns:caldav\"><response>"
                  "<href>https://cloud.example/remote.php/dav/principals/users/alice/</href><propstat><prop>"
                  "<C:calendar-home-set><href>/remote.php/dav/calendars/alice/</href></C:calendar-home-set></prop>"
                  "<status>HTTP/1.1 200 OK</status></propstat></response></multistatus>"},
                 {root + "calendars/alice/",
                  "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!-- the home and four collections -->\n"
                  "<D:multistatus xmlns:D=\"DAV:\" xmlns:X=\"urn:ietf:params:xml:ns:caldav\">"
                  "<D:response><D:href>/remote.php/dav/calendars/alice</D:href><D:propstat><D:prop><D:resourcetype><D:collection/>"
                  "</D:resourcetype></D:prop><D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response>"
                  "<D:response><D:href>/remote.php/dav/calendars/alice/work/</D:href><D:propstat><D:prop><D:resourcetype>"
                  "<D:collection/><X:calendar/></D:resourcetype><D:displayname>仕事 &amp; &#x5BB6;</D:displayname>"
                  "<X:supported-calendar-component-set><X:comp name=\"VEVENT\"/><X:comp name=\"VTODO\"/>"
                  "</X:supported-calendar-component-set></D:prop><D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response>"
                  "<D:response><D:href>/remote.php/dav/calendars/alice/tasks/</D:href><D:propstat><D:prop><D:resourcetype>"
                  "<D:collection/><X:calendar/></D:resourcetype><D:displayname>Tasks</D:displayname>"
                  "<X:supported-calendar-component-set><X:comp name='VTODO'/></X:supported-calendar-component-set></D:prop>"
                  "<D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response>"
                  "<D:response><D:href>/remote.php/dav/calendars/alice/inbox/</D:href><D:propstat><D:prop><D:resourcetype>"
                  "<D:collection/><X:schedule-inbox/></D:resourcetype></D:prop><D:status>HTTP/1.1 200 OK</D:status></D:propstat>"
                  "</D:response>"
                  "<D:response><D:href>/remote.php/dav/calendars/alice/family%20days/</D:href><D:propstat><D:prop><D:resourcetype>"
                  "<D:collection/><X:calendar/></D:resourcetype><D:displayname><![CDATA[  ]]></D:displayname></D:prop>"
                  "<D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response></D:multistatus>"},
             });
    const ServerCalendars found = ListServerCalendars(root + "calendars/alice/new/", "alice", "pw", tools);
    ASSERT_TRUE(found.outcome.ok) << found.outcome.message;
    EXPECT_EQ(found.home, root + "calendars/alice/");
    // Only work and family days are kept: tasks supports VTODO alone and inbox is no calendar,
    // while family days lists no component set and is kept.
    ASSERT_EQ(found.calendars.size(), 2u);
    EXPECT_EQ(found.calendars[0].url, root + "calendars/alice/work/");
    EXPECT_EQ(found.calendars[0].name, "仕事 & 家");
    // A blank display name falls back to the last segment of the address with its %20 decoded.
    EXPECT_EQ(found.calendars[1].url, root + "calendars/alice/family%20days/");
    EXPECT_EQ(found.calendars[1].name, "family days");

    // A new calendar goes into the home, named after the letters typed, numbered when taken.
    const struct {
        const char* typed;
        const char* path;
    } names[] = {{"Work", "work-2/"}, {"Family Days!", "family-days/"}, {"家族", "calendar/"}, {"a/../b", "ab/"}};
    // NewCalendarUrl makes a lower-case path from the typed letters and numbers it when an
    // existing calendar uses it. "Work" meets the existing work and becomes work-2/, and "Family
    // Days!" becomes family-days/. "a/../b" loses its slash and dots and becomes ab/, and "家族",
    // with no ASCII letters, becomes calendar/.
    for (const auto& n : names) EXPECT_EQ(NewCalendarUrl(found.home, n.typed, {{root + "calendars/alice/work", ""}}), root + "calendars/alice/" + n.path) << n.typed;
}

// The only address served answers with HTML, so no calendar home is found and the outcome fails
// with the not-found message.
TEST(ListServerCalendars, TellsWhenNoCalendarHomeIsFound)
{
    testing::TestFolder dir;
    const SyncTools tools = ServerOfAnswers(dir, {{"https://h.example/", "<html>not a calendar server</html>"}});
    const ServerCalendars found = ListServerCalendars("https://h.example/x/", "alice", "pw", tools);
    EXPECT_FALSE(found.outcome.ok);
    EXPECT_NE(found.outcome.message.find("予定表の一覧が見つかりませんでした"), std::string::npos) << found.outcome.message;
    // The address, the well-known one and the root were each asked once.
    EXPECT_EQ(dir.Read("asked"), "https://h.example/x/\nhttps://h.example/.well-known/caldav\nhttps://h.example/\n");
    EXPECT_FALSE(ListServerCalendars("h.example", "alice", "pw", tools).outcome.ok);
}

// KeepBothVersions takes the calendar folder and the two conflicting files; a false result is
// success. The local version is copied over the second file, so both sides end with it. The second
// file's event is saved in the calendar folder under a new UID and named after it, and its folded
// UID line is replaced whole, continuation included.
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
    // The file name minus its last four characters, the extension, is the new UID.
    const std::string uid = names[0].substr(0, names[0].size() - 4);
    EXPECT_EQ(kept, "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:" + uid + "\r\nSUMMARY:there\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    // Run again on the same conflict (a sync cut short), it writes the same file, not a third copy.
    dir.Write("b", theirs);
    // Rerun on the same files, the result must land on the same name, so the new UID depends only
    // on the conflict; a fresh UID each time would leave a second copy.
    ASSERT_FALSE(KeepBothVersions(dir.Path("cal"), dir.Path("a"), dir.Path("b")));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path("cal")), {}), 1);
}

}  // namespace
}  // namespace quendaris
