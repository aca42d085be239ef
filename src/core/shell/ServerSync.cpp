/*
 * Links the calendar folder to a CalDAV server through the vdirsyncer, curl and secret-tool
 * programs, each started as a child process. SetUpServer stores the password in the secret store
 * or a user-only file, makes the server calendar when it is absent, writes a generated vdirsyncer
 * configuration and runs discover. UseOwnPair instead points the settings at a pair in the user's
 * own configuration. RunServerSync holds a lock file, rewrites the generated configuration when it
 * is the one in use, runs sync (with a discover when vdirsyncer asks for one) and records the
 * outcome in a file that ReadLastServerSync reads back. ListServerCalendars follows WebDAV
 * PROPFIND answers to the user's event calendars, and KeepBothVersions is the conflict helper that
 * the generated configuration names.
 */
#include "core/shell/ServerSync.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/calendar/CalendarFolder.h"
#include "core/common/FileRead.h"
#include "core/common/Process.h"
#include "core/common/SafeSave.h"
#include "core/common/XmlTree.h"
#include "core/shell/CalendarPass.h"
#include "core/shell/VdirsyncerPair.h"

namespace quendaris {
namespace {

// The secret store's attributes of the password: the program, the server and the user.
constexpr const char* kSecretService = "quendaris32";
// The generated file's only pair; its two storages are named from it with "_folder" and "_server",
// and for this file no pair name is passed to vdirsyncer.
constexpr const char* kPair = "quendaris";

std::string Join(const std::string& folder, const std::string& name)
{
    // A slash is added only when the folder lacks one: "a" and "a/" both give "a/name"; an empty
    // folder gives the bare name.
    return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}

// A JSON string, as vdirsyncer reads each value of its configuration.
std::string Quoted(const std::string& text)
{
    std::string out = "\"";
    for (const unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7F) {
            char buffer[8];
            // Six characters and the NUL fit the eight-byte buffer.
            std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
            out += buffer;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

std::string List(const std::vector<std::string>& items)
{
    std::string out = "[";
    // Each item quoted and joined by ", ": {"a", "b"} gives ["a", "b"].
    for (size_t i = 0; i < items.size(); ++i) out += (i ? ", " : "") + Quoted(items[i]);
    return out + "]";
}

std::vector<std::string> SecretAttributes(const std::string& url, const std::string& user)
{
    // vdirsyncer passes each word of password.fetch through os.path.normpath,
    // which would turn "https://h/cal/" into "https:/h/cal" and miss the
    // stored secret: the address is kept with its slashes (and "%") escaped.
    std::string server;
    for (const char c : url) server += c == '/' ? std::string("%2F") : c == '%' ? std::string("%25") : std::string(1, c);
    // Alternating names and values as secret-tool takes them; store and lookup both build their
    // words here, so the attributes they use match.
    return {"service", kSecretService, "url", server, "user", user};
}

std::string AbsoluteFolder(const AppState& state)
{
    std::error_code ec;
    const auto path = std::filesystem::absolute(CalendarFolderPath(state), ec);
    // When the path cannot be made absolute, the configured folder path is used as it stands.
    return ec ? CalendarFolderPath(state) : path.string();
}

// Makes the program's vdirsyncer folder (user-only) and its status folder.
std::optional<std::string> MakeFolders(const ServerFiles& files)
{
    // The base folder comes first because the status folder lies inside it; an existing folder
    // counts as made and keeps its own mode.
    for (const std::string& dir : {files.dir, files.status}) {
        // The first failure stops the loop and names the folder with the system's reason.
        if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return dir + ": " + std::strerror(errno);
    }
    return std::nullopt;
}

// Held while vdirsyncer runs: a second run (a timer, the button) waits its turn by refusing.
class RunLock {
public:
    // The lock file is created when absent and never removed; only the flock on this descriptor
    // marks a run.
    explicit RunLock(const std::string& path) : fd_(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600))
    {
        // LOCK_NB makes a lock held elsewhere fail at once instead of waiting; a failed open
        // leaves held_ false as well.
        held_ = fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) == 0;
    }
    ~RunLock()
    {
        // Closing the descriptor releases the flock, so the lock lasts exactly as long as this
        // object.
        if (fd_ >= 0) ::close(fd_);
    }
    bool Held() const { return held_; }

private:
    int fd_;
    bool held_ = false;
};

bool Contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

// What vdirsyncer said went wrong: its error lines, without the hint to its debug output.
std::string Reason(const std::string& output)
{
    std::string out;
    size_t at = 0;
    while (at < output.size()) {
        size_t end = output.find('\n', at);
        if (end == std::string::npos) end = output.size();
        const std::string line = output.substr(at, end - at);
        // Steps past the newline; after the last line this passes the end and ends the loop.
        at = end + 1;
        // Only lines beginning with "error:" or "critical:" count; of two such lines where the
        // second mentions -vdebug, only the first is kept.
        const bool error = line.rfind("error:", 0) == 0 || line.rfind("critical:", 0) == 0;
        if (!error || Contains(line, "-vdebug")) continue;
        out += (out.empty() ? "" : "\n") + line;
    }
    // With no marked line, the last 600 bytes of the output stand in, with trailing newlines and
    // spaces trimmed.
    if (out.empty()) {
        // Nothing marked: the last lines it printed.
        out = output.size() > 600 ? output.substr(output.size() - 600) : output;
        while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
    }
    return out;
}

std::string Missing(const std::string& program, const char* package)
{
    return program + " が見つからないため、サーバーと同期できません。パッケージ " + package +
           " を入れてください（sudo apt install " + package + "）。";
}

// cannotRun marks failures where a tool could not be started or the files could not be set up, as
// against a run that took place and failed.
ServerOutcome Failure(std::string message, bool cannotRun = false)
{
    ServerOutcome out;
    out.message = std::move(message);
    out.cannotRun = cannotRun;
    return out;
}

std::string TimeText(const AppState& state)
{
    // Without a clock the time line is empty, and the record is still written.
    if (!state.clock) return {};
    const auto now = state.clock->Now();
    const auto day = std::chrono::floor<std::chrono::days>(now);
    const std::chrono::year_month_day ymd{day};
    // The clock's time is split at the start of its day: the date from the day, hours and minutes
    // from the remainder, printed as "YYYY/MM/DD HH:MM".
    const std::chrono::hh_mm_ss hms{now - day};
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%04d/%02u/%02u %02ld:%02ld", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                  static_cast<long>(hms.hours().count()), static_cast<long>(hms.minutes().count()));
    return buffer;
}

void RecordLast(const AppState& state, const ServerOutcome& outcome)
{
    const ServerFiles files = ServerSyncFiles(state);
    // If the folders cannot be made, nothing is recorded.
    if (MakeFolders(files)) return;
    const std::string firstLine = outcome.message.substr(0, outcome.message.find('\n'));
    // Three lines: the time, "ok" or "failed", and the first line of the message;
    // ReadLastServerSync reads them back in this order.
    SafeSave(files.last, TimeText(state) + "\n" + (outcome.ok ? "ok" : "failed") + "\n" + firstLine + "\n");
}

// `vdirsyncer -c CONFIG COMMAND [PAIR]`: the program's own configuration, or the user's with their pair.
ServerOutcome RunVdirsyncer(const std::string& config, const std::string& pair, const SyncTools& tools, const char* command,
                            bool* askedToDiscover = nullptr)
{
    std::vector<std::string> argv = {tools.vdirsyncer, "-c", config, command};
    // "--" keeps a pair name that starts with "-" from being read as an option.
    if (!pair.empty()) argv.insert(argv.end(), {"--", pair});
    const ProcessResult run = RunProcess(argv, "", tools.limit);
    // Set before the other checks, so the caller learns of a discover request even when the run
    // failed because of it.
    if (askedToDiscover) *askedToDiscover = !run.Ok() && Contains(run.output, "vdirsyncer discover");
    // A missing program is checked before other start failures so its message can name the package
    // to install.
    if (run.notFound) return Failure(Missing(tools.vdirsyncer, "vdirsyncer"), true);
    if (!run.started) return Failure("vdirsyncer を起動できませんでした。\n" + run.startError, true);
    if (!run.Ok()) return Failure(ServerFailureText(run.output, run.timedOut));
    ServerOutcome ok;
    ok.ok = true;
    return ok;
}

bool PasswordInFile(const ServerFiles& files)
{
    struct stat st {};
    // Any entry at the path counts, readable or not; the result picks cat over a secret-tool
    // lookup in the generated configuration.
    return ::stat(files.password.c_str(), &st) == 0;
}

std::optional<std::string> WriteConfig(const AppState& state, const SyncTools& tools, const ServerFiles& files)
{
    if (auto error = MakeFolders(files)) return error;
    // The configuration is written anew from the current settings each time, so it follows the
    // address, the user and where the password lives.
    return SafeSave(files.config, VdirsyncerConfig(state, tools, PasswordInFile(files)));
}

// Where a password of the given bytes goes when the secret store cannot hold it.
std::optional<std::string> WritePasswordFile(const std::string& path, const std::string& password)
{
    // The password goes to a ".tmp" file first and is renamed over the real one, so the password
    // file is either whole or unchanged.
    const std::string temp = path + ".tmp";
    ::unlink(temp.c_str());
    // Any leftover temp file was removed just above, so O_EXCL with mode 0600 makes a new
    // user-only file and never opens an existing file or link.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return temp + ": " + std::strerror(errno);
    const std::string text = password + "\n";
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && ::fsync(fd) == 0;
    // errno is kept before close, which may change it.
    const int saved = errno;
    ::close(fd);
    if (!written || ::rename(temp.c_str(), path.c_str()) != 0) {
        ::unlink(temp.c_str());
        // When writing failed, the kept errno tells why; otherwise the rename's errno does.
        return path + ": " + std::strerror(written ? errno : saved);
    }
    return std::nullopt;
}

// curl's configuration on its standard input: the user and password never
// reach its command line, where every user of the machine could read them.
std::string CurlUser(const std::string& user, const std::string& password)
{
    std::string conf = "user = \"";
    for (const char c : user + ":" + password) {
        if (c == '"' || c == '\\') conf += '\\';
        conf += c;
    }
    return conf + "\"\n";
}

// The HTTP status of one request to the calendar, or the failure's sentence.
struct HttpAnswer {
    std::string code;
    std::optional<std::string> failure;
};
HttpAnswer Ask(const std::vector<std::string>& how, const std::string& url, const std::string& user,
               const std::string& password, const SyncTools& tools)
{
    // "-K -" reads the CurlUser text from standard input, "-o /dev/null" drops the body, and "-w
    // %{http_code}" prints only the status.
    std::vector<std::string> argv = {tools.curl, "-sS", "-K", "-", "-o", "/dev/null", "-w", "%{http_code}"};
    argv.insert(argv.end(), how.begin(), how.end());
    argv.insert(argv.end(), {"--", url});
    const ProcessResult run = RunProcess(argv, CurlUser(user, password), tools.limit);
    if (run.notFound) return {{}, Missing(tools.curl, "curl")};
    if (!run.Ok()) return {{}, ServerFailureText(run.output, run.timedOut)};
    // The status is the last three characters of the output, so anything printed before it is
    // ignored.
    return {run.output.size() >= 3 ? run.output.substr(run.output.size() - 3) : run.output, std::nullopt};
}

// Text for an XML body.
std::string XmlText(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        // Each character is replaced on its own, so an "&" already in the name is escaped once and
        // never twice.
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

constexpr const char* kDav = "DAV:";
constexpr const char* kCalDav = "urn:ietf:params:xml:ns:caldav";

// A WebDAV request with an XML body; the answer's body and the address it
// came from (after redirects, as /.well-known/caldav makes).
struct DavAnswer {
    std::string code;
    std::string body;
    std::string url;
    std::optional<ServerOutcome> failure;
};
DavAnswer Dav(const char* method, const char* depth, const std::string& body, const std::string& url, const std::string& user,
              const std::string& password, const SyncTools& tools)
{
    // -L follows up to five redirects, and -w appends a newline, the status and the address
    // finally reached after the body.
    std::vector<std::string> argv = {tools.curl, "-sS", "-K", "-", "-L", "--max-redirs", "5", "-X", method,
                                     "-H", "Content-Type: application/xml; charset=utf-8", "--data-binary", body,
                                     "-w", "\n%{http_code} %{url_effective}"};
    if (depth) argv.insert(argv.end(), {"-H", std::string("Depth: ") + depth});
    argv.insert(argv.end(), {"--", url});
    const ProcessResult run = RunProcess(argv, CurlUser(user, password), tools.limit);
    DavAnswer out;
    // The last newline separates the body from the status line; with no newline the whole output
    // is that line and the body is empty.
    const size_t tail = run.output.rfind('\n');
    const std::string last = tail == std::string::npos ? run.output : run.output.substr(tail + 1);
    out.body = tail == std::string::npos ? std::string() : run.output.substr(0, tail);
    if (run.notFound) out.failure = Failure(Missing(tools.curl, "curl"), true);
    else if (!run.Ok()) out.failure = Failure(ServerFailureText(out.body, run.timedOut));
    if (out.failure) return out;
    out.code = last.substr(0, last.find(' '));
    out.url = last.find(' ') == std::string::npos ? url : last.substr(last.find(' ') + 1);
    // curl puts the user and password into the address it followed: they stay out of what is shown.
    const size_t host = out.url.find("://");
    const size_t at = host == std::string::npos ? std::string::npos : out.url.find('@', host + 3);
    if (at != std::string::npos && at < out.url.find('/', host + 3)) out.url.erase(host + 3, at - host - 2);
    return out;
}

// "scheme://host:port" of an address.
std::string Origin(const std::string& url)
{
    const size_t scheme = url.find("://");
    if (scheme == std::string::npos) return url;
    const size_t path = url.find('/', scheme + 3);
    return path == std::string::npos ? url : url.substr(0, path);
}

// An href of a server's answer as a whole address.
std::string Absolute(const std::string& base, std::string href)
{
    while (!href.empty() && (href.back() == ' ' || href.back() == '\n' || href.back() == '\r' || href.back() == '\t')) href.pop_back();
    const size_t start = href.find_first_not_of(" \r\n\t");
    href = start == std::string::npos ? std::string() : href.substr(start);
    if (href.rfind("http://", 0) == 0 || href.rfind("https://", 0) == 0) return href;
    if (!href.empty() && href[0] == '/') return Origin(base) + href;
    const size_t query = base.find_first_of("?#");
    const std::string path = base.substr(0, query);
    return path.substr(0, path.rfind('/') + 1) + href;
}

std::string PercentDecoded(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // Only "%" followed by two hex digits is decoded: "a%20b" gives "a b", while "50%" and a
        // trailing "%2" stay as they are.
        if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The same collection whether or not its address ends in "/".
bool SameCollection(const std::string& a, const std::string& b)
{
    const auto bare = [](std::string s) {
        while (!s.empty() && s.back() == '/') s.pop_back();
        return PercentDecoded(s);
    };
    return bare(a) == bare(b);
}

// Each response of a multistatus answer: its address and the properties found (status 200).
struct DavResponse {
    std::string url;
    std::vector<const XmlElement*> props;
    const XmlElement* Prop(const char* ns, const char* name) const
    {
        // The first propstat holding the property wins.
        for (const XmlElement* p : props)
            if (const XmlElement* c = p->Child(ns, name)) return c;
        return nullptr;
    }
};
std::vector<DavResponse> Responses(const XmlElement& root, const std::string& base)
{
    std::vector<DavResponse> out;
    // Anything other than a DAV: multistatus root gives no responses.
    if (root.ns != kDav || root.name != "multistatus") return out;
    for (const XmlElement& r : root.children) {
        if (r.ns != kDav || r.name != "response") continue;
        const XmlElement* href = r.Child(kDav, "href");
        // A response without an href is skipped, since nothing could name it.
        if (!href) continue;
        // Hrefs are resolved against the address the answer finally came from, after any
        // redirects.
        DavResponse response{Absolute(base, href->text), {}};
        for (const XmlElement& ps : r.children) {
            if (ps.ns != kDav || ps.name != "propstat") continue;
            const XmlElement* status = ps.Child(kDav, "status");
            const XmlElement* prop = ps.Child(kDav, "prop");
            // A propstat with no status counts as found; otherwise its status text must contain "
            // 200", as in "HTTP/1.1 200 OK", so properties reported missing are left out.
            if (prop && (!status || status->text.find(" 200") != std::string::npos)) response.props.push_back(prop);
        }
        out.push_back(std::move(response));
    }
    return out;
}

// The href inside a property such as current-user-principal, as an address.
std::optional<std::string> HrefIn(const DavResponse& r, const char* ns, const char* name)
{
    const XmlElement* p = r.Prop(ns, name);
    const XmlElement* href = p ? p->Child(kDav, "href") : nullptr;
    if (!href) return std::nullopt;
    // The href is resolved against the response's own address, not the request's.
    const std::string url = Absolute(r.url, href->text);
    return url.empty() ? std::nullopt : std::optional(url);
}

std::string WrongPassword(const std::string& code) { return "ユーザー名かパスワードが違います。\nHTTP " + code; }

// The calendar made on the server when it is not there yet (a PROPFIND finds it).
std::optional<std::string> MakeCalendar(const std::string& url, const std::string& user, const std::string& password,
                                        const SyncTools& tools, const std::string& name)
{
    // A depth-0 PROPFIND: 207 means the calendar exists and nothing is made, 404 means it is
    // absent, 401 or 403 a wrong login; any other code stops.
    HttpAnswer found = Ask({"-X", "PROPFIND", "-H", "Depth: 0"}, url, user, password, tools);
    if (found.failure) return found.failure;
    if (found.code == "401" || found.code == "403") return WrongPassword(found.code);
    if (found.code == "207") return std::nullopt;
    if (found.code != "404") return "サーバーの予定表を確かめられませんでした。\nHTTP " + found.code;
    std::vector<std::string> how = {"-X", "MKCALENDAR"};
    // With no name the MKCALENDAR is sent with no body.
    if (!name.empty()) {
        // Its name as the user typed it, and events only.
        how.insert(how.end(), {"-H", "Content-Type: application/xml; charset=utf-8", "--data-binary",
                               std::string("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                                           "<C:mkcalendar xmlns:D=\"DAV:\" xmlns:C=\"urn:ietf:params:xml:ns:caldav\">"
                                           "<D:set><D:prop><D:displayname>") +
                                   XmlText(name) +
                                   "</D:displayname><C:supported-calendar-component-set><C:comp name=\"VEVENT\"/>"
                                   "</C:supported-calendar-component-set></D:prop></D:set></C:mkcalendar>"});
    }
    const HttpAnswer made = Ask(how, url, user, password, tools);
    if (made.failure) return made.failure;
    // Only 201 counts as made.
    if (made.code == "201") return std::nullopt;
    return "サーバーに予定表を作れませんでした。\nHTTP " + made.code;
}

}  // namespace

ServerFiles ServerSyncFiles(const AppState& state)
{
    ServerFiles f;
    // Everything lives under "<program folder>/vdirsyncer/": for "/opt/q/" the configuration is
    // "/opt/q/vdirsyncer/config" and the status folder "/opt/q/vdirsyncer/status/".
    f.dir = Join(state.paths.folder, "vdirsyncer") + "/";
    f.config = f.dir + "config";
    f.status = f.dir + "status/";
    f.password = f.dir + "password";
    f.lock = f.dir + "lock";
    f.last = f.dir + "last";
    return f;
}

bool ServerSyncOn(const AppState& state)
{
    // Either the program's own server address or the user's own pair turns sync on, and only while
    // the calendar folder is on.
    return (!state.settings.SYNCURL.empty() || !state.settings.SYNCPAIR.empty()) && CalendarFolderOn(state);
}

std::string VdirsyncerConfig(const AppState& state, const SyncTools& tools, bool passwordInFile)
{
    const ServerFiles files = ServerSyncFiles(state);
    const std::string& url = state.settings.SYNCURL;
    const std::string& user = state.settings.SYNCUSR;
    std::vector<std::string> fetch = {"command"};
    if (passwordInFile) {
        fetch.insert(fetch.end(), {"cat", "--", files.password});
    } else {
        fetch.insert(fetch.end(), {tools.secretTool, "lookup"});
        for (const std::string& a : SecretAttributes(url, user)) fetch.push_back(a);
    }
    // A conflict keeps both versions, as the calendar folder's own passes do;
    // without the helper the folder's version wins and the server's is lost
    // to this folder only (it stays in the server's history, where there is one).
    const std::string conflict = tools.keepBoth.empty()
                                     ? Quoted("a wins")
                                     : List({"command", tools.keepBoth, "sync-keep-both", "--", AbsoluteFolder(state)});
    std::string out;
    out += "# Written by the program before each run; changes made here are lost.\n";
    out += "[general]\n";
    out += "status_path = " + Quoted(files.status) + "\n\n";
    out += std::string("[pair ") + kPair + "]\n";
    out += std::string("a = \"") + kPair + "_folder\"\n";
    out += std::string("b = \"") + kPair + "_server\"\n";
    // collections = null makes vdirsyncer sync the two storages as given, without looking for
    // collections inside them.
    out += "collections = null\n";
    out += "conflict_resolution = " + conflict + "\n\n";
    out += std::string("[storage ") + kPair + "_folder]\n";
    out += "type = \"filesystem\"\n";
    out += "path = " + Quoted(AbsoluteFolder(state)) + "\n";
    out += "fileext = \".ics\"\n\n";
    out += std::string("[storage ") + kPair + "_server]\n";
    out += "type = \"caldav\"\n";
    out += "url = " + Quoted(url) + "\n";
    out += "username = " + Quoted(user) + "\n";
    out += "password.fetch = " + List(fetch) + "\n";
    out += "item_types = [\"VEVENT\"]\n";
    return out;
}

std::string ServerFailureText(const std::string& output, bool timedOut)
{
    std::string sentence;
    // The first match wins, so the order matters: an output holding both "401" and "Not Found"
    // reads as a wrong login, and a run stopped by the time limit says so whatever it printed.
    if (timedOut)
        sentence = "サーバーとの同期が時間内に終わらなかったため、止めました。次の同期で続きを行います。";
    else if (Contains(output, "401") || Contains(output, "Unauthorized") || Contains(output, "403"))
        sentence = "サーバーに入れませんでした。ユーザー名かパスワードが違います。";
    else if (Contains(output, "SSL") || Contains(output, "certificate") || Contains(output, "CERTIFICATE"))
        sentence = "サーバーの証明書を確かめられなかったため、同期しませんでした。";
    else if (Contains(output, "Cannot connect") || Contains(output, "Connect call failed") ||
             Contains(output, "Failed to connect") || Contains(output, "Could not resolve host") ||
             Contains(output, "Name or service not known") || Contains(output, "Temporary failure in name resolution") ||
             Contains(output, "Timeout") || Contains(output, "timed out"))
        sentence = "サーバーにつながりませんでした。ネットワークとサーバーのアドレスを確かめてください。";
    else if (Contains(output, "completely emptied"))
        sentence = "片方の予定がすべて消えていたため、何も削除せずに同期を止めました。";
    else if (Contains(output, "changed on both sides"))
        sentence = "両方で変更された予定があるため、同期を止めました。";
    else if (Contains(output, "Failed to execute command") || Contains(output, "returned non-zero exit status"))
        sentence = "サーバーのパスワードを取り出せませんでした。同期の設定をやり直してください。";
    else if (Contains(output, "Not Found") || Contains(output, "404"))
        sentence = "サーバーに予定表が見つかりませんでした。アドレスを確かめてください。";
    else
        sentence = "サーバーと同期できませんでした。";
    // vdirsyncer's own error lines follow the sentence when it printed any.
    const std::string reason = Reason(output);
    return reason.empty() ? sentence : sentence + "\n" + reason;
}

ServerCalendars ListServerCalendars(const std::string& url, const std::string& user, const std::string& password,
                                    const SyncTools& tools)
{
    ServerCalendars out;
    // Only http and https addresses are asked about.
    if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) {
        out.outcome = Failure("サーバーのアドレスは http:// か https:// で始めてください。");
        return out;
    }
    const std::string ask = std::string("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<D:propfind xmlns:D=\"DAV:\" xmlns:C=\"") +
                            kCalDav + "\"><D:prop><D:current-user-principal/><C:calendar-home-set/></D:prop></D:propfind>";
    std::optional<std::string> home, principal;
    std::string lastCode;
    // The address typed may be a calendar that is not there yet, or a server
    // that answers only at its root: the well-known address and the root next.
    for (const std::string& at : {url, Origin(url) + "/.well-known/caldav", Origin(url) + "/"}) {
        const DavAnswer answer = Dav("PROPFIND", "0", ask, at, user, password, tools);
        // A curl failure or a refused login ends the whole search; any other code moves on to the
        // next address.
        if (answer.failure) {
            out.outcome = *answer.failure;
            return out;
        }
        if (answer.code == "401" || answer.code == "403") {
            out.outcome = Failure(WrongPassword(answer.code));
            return out;
        }
        lastCode = answer.code;
        // Only a 207 body is parsed; an answer that does not parse also moves on.
        const auto root = answer.code == "207" ? ParseXml(answer.body) : std::nullopt;
        if (!root) continue;
        for (const DavResponse& r : Responses(*root, answer.url)) {
            if (!home) home = HrefIn(r, kCalDav, "calendar-home-set");
            if (!principal) principal = HrefIn(r, kDav, "current-user-principal");
        }
        // The search stops at the first address that names either the calendar home or the
        // principal.
        if (home || principal) break;
    }
    // A principal without a home is asked once more, for its calendar-home-set alone.
    if (!home && principal) {
        const DavAnswer answer = Dav("PROPFIND", "0", ask, *principal, user, password, tools);
        if (answer.failure) {
            out.outcome = *answer.failure;
            return out;
        }
        lastCode = answer.code;
        if (const auto root = answer.code == "207" ? ParseXml(answer.body) : std::nullopt)
            for (const DavResponse& r : Responses(*root, answer.url))
                if (!home) home = HrefIn(r, kCalDav, "calendar-home-set");
    }
    if (!home) {
        // The status of the last request is shown to help the user find the fault.
        out.outcome = Failure("サーバーに予定表の一覧が見つかりませんでした。アドレスを確かめてください。\nHTTP " + lastCode);
        return out;
    }
    out.home = *home;
    const std::string list = std::string("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<D:propfind xmlns:D=\"DAV:\" xmlns:C=\"") + kCalDav +
                             "\"><D:prop><D:resourcetype/><D:displayname/><C:supported-calendar-component-set/></D:prop></D:propfind>";
    // Depth 1 lists the home together with the collections directly inside it.
    const DavAnswer answer = Dav("PROPFIND", "1", list, *home, user, password, tools);
    if (answer.failure) {
        out.outcome = *answer.failure;
        return out;
    }
    const auto root = answer.code == "207" ? ParseXml(answer.body) : std::nullopt;
    if (!root) {
        out.outcome = Failure("サーバーの予定表の一覧を読めませんでした。\nHTTP " + answer.code);
        return out;
    }
    for (const DavResponse& r : Responses(*root, answer.url)) {
        const XmlElement* type = r.Prop(kDav, "resourcetype");
        // Only calendar collections are kept, and the home itself, which a depth-1 answer
        // includes, is skipped.
        if (!type || !type->Child(kCalDav, "calendar") || SameCollection(r.url, *home)) continue;
        // A calendar of to-dos or journals only cannot hold the events.
        if (const XmlElement* set = r.Prop(kCalDav, "supported-calendar-component-set")) {
            const auto comps = set->All(kCalDav, "comp");
            // A component set with no comp elements counts as allowing events; a set lacking
            // VEVENT drops the calendar; no set at all keeps it.
            bool events = comps.empty();
            for (const XmlElement* comp : comps) events = events || comp->Attribute("name") == "VEVENT";
            if (!events) continue;
        }
        ServerCalendar c;
        c.url = r.url;
        if (const XmlElement* name = r.Prop(kDav, "displayname")) c.name = name->text;
        if (c.name.find_first_not_of(" \t\r\n") == std::string::npos) {
            std::string path = c.url;
            while (!path.empty() && path.back() == '/') path.pop_back();
            c.name = PercentDecoded(path.substr(path.rfind('/') + 1));
        }
        out.calendars.push_back(std::move(c));
    }
    // Success even when no calendar was found; the list is then empty.
    out.outcome.ok = true;
    return out;
}

std::string NewCalendarUrl(const std::string& home, const std::string& name, const std::vector<ServerCalendar>& taken)
{
    std::string slug;
    for (const unsigned char c : name) {
        // ASCII letters and digits are kept in lower case, and spaces, "-" and "_" become single
        // dashes between them: "My Work_Days 2" gives "my-work-days-2", while a name of other
        // bytes only leaves nothing and becomes "calendar".
        if (std::isalnum(c) && c < 0x80) slug += static_cast<char>(std::tolower(c));
        else if ((c == '-' || c == '_' || c == ' ') && !slug.empty() && slug.back() != '-') slug += '-';
    }
    while (!slug.empty() && slug.back() == '-') slug.pop_back();
    if (slug.empty()) slug = "calendar";
    const std::string base = home.empty() || home.back() == '/' ? home : home + "/";
    // The first free of "slug/", "slug-2/", "slug-3/" and so on; the loop ends because taken is
    // finite.
    for (int n = 1;; ++n) {
        const std::string url = base + slug + (n == 1 ? "" : "-" + std::to_string(n)) + "/";
        bool used = false;
        // SameCollection makes a taken "home/slug" without a slash or with escapes count as used
        // too.
        for (const ServerCalendar& c : taken) used = used || SameCollection(c.url, url);
        if (!used) return url;
    }
}

ServerOutcome SetUpServer(AppState& state, const std::string& url, const std::string& user, const std::string& password,
                          const SyncTools& tools, const std::string& newName)
{
    if (!CalendarFolderOn(state)) return Failure("予定表フォルダーが設定されていません。先に予定表フォルダーを選んでください。");
    if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0)
        return Failure("サーバーのアドレスは http:// か https:// で始めてください。");
    const ServerFiles files = ServerSyncFiles(state);
    if (auto error = MakeFolders(files)) return Failure("同期の設定を保存できませんでした。\n" + *error, true);
    // The lock is held for the whole set-up, so a sync cannot run on a half-written configuration.
    RunLock lock(files.lock);
    if (!lock.Held()) return Failure("サーバーとの同期が実行中です。終わってからやり直してください。");

    // The secret store first; a file readable only by the user where none runs.
    std::string where;
    std::vector<std::string> store = {tools.secretTool, "store", "--label=QUENDARIS32 calendar server"};
    for (const std::string& a : SecretAttributes(url, user)) store.push_back(a);
    // The password reaches secret-tool on its standard input, never on the command line, with 30
    // seconds to finish.
    const ProcessResult stored = RunProcess(store, password, std::chrono::seconds(30));
    if (stored.Ok()) {
        ::unlink(files.password.c_str());
        where = "パスワードはデスクトップの鍵束（シークレットサービス）に保存しました。";
    } else {
        if (auto error = WritePasswordFile(files.password, password))
            return Failure("パスワードを保存できませんでした。\n" + *error, true);
        where = "鍵束（シークレットサービス）が使えないため、パスワードはデータフォルダーのファイル " + files.password +
                " に保存しました（本人だけが読めます）。";
    }
    // The settings take the new address and drop any own pair before the server is asked, so they
    // hold it even when a later step fails.
    state.settings.SYNCURL = url;
    state.settings.SYNCUSR = user;
    state.settings.SYNCCONF.clear();
    state.settings.SYNCPAIR.clear();
    if (auto error = MakeCalendar(url, user, password, tools, newName)) return Failure(*error);
    // From here a new calendar is on the server even if what follows fails:
    // the caller lists it, so that trying again does not make a second one.
    ServerOutcome out = [&] {
        // vdirsyncer asks before making a folder it does not find: the folder is made here.
        const std::string folder = AbsoluteFolder(state);
        // The folder is made user-only; one that exists already is used as it is.
        if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
            return Failure("予定表フォルダーを作れませんでした。\n" + folder + ": " + std::strerror(errno), true);
        if (auto error = WriteConfig(state, tools, files)) return Failure("同期の設定を保存できませんでした。\n" + *error, true);
        // discover runs with no pair name, so every pair in the generated file, which holds only
        // this one, is set up.
        ServerOutcome run = RunVdirsyncer(files.config, {}, tools, "discover");
        if (run.ok) run.message = "サーバーの予定表 " + url + " と同期する設定をしました。\n" + where;
        return run;
    }();
    // Set whenever a name was given and MakeCalendar succeeded, whatever the later steps returned.
    out.calendarMade = !newName.empty();
    return out;
}

ServerOutcome UseOwnPair(AppState& state, const std::string& config, const std::string& pair)
{
    if (!CalendarFolderOn(state)) return Failure("予定表フォルダーが設定されていません。先に予定表フォルダーを選んでください。");
    // The name must be non-empty and hold no bracket or line break.
    if (pair.empty() || pair.find_first_of("[]\r\n") != std::string::npos)
        return Failure("vdirsyncer の設定のペアの名前を入れてください。");
    std::string text;
    const FileReadResult read = ReadRegularFile(config, [&](std::string_view chunk) { text.append(chunk); });
    if (read.error) return Failure("vdirsyncer の設定ファイルを読めませんでした。\n" + *read.error);
    if (!read.exists) return Failure("vdirsyncer の設定ファイルが見つかりませんでした。\n" + config);
    const auto found = ReadVdirsyncerPair(text, pair);
    if (!found) return Failure("vdirsyncer の設定ファイルにペア " + pair + " がありません。\n" + config);
    // Another folder synced would leave this program's events off the server, unsaid.
    if (auto problem = PairMissesCalendarFolder(*found, pair, CalendarFolderPath(state))) return Failure(*problem + "\n" + config);
    // The own pair replaces the program's own address; from here RunServerSync uses the user's
    // file, and nothing is written or run now.
    Settings& s = state.settings;
    s.SYNCCONF = config;
    s.SYNCPAIR = pair;
    s.SYNCURL.clear();
    s.SYNCUSR.clear();
    ServerOutcome out;
    out.ok = true;
    out.message = "vdirsyncer の設定 " + config + " のペア " + pair + " で同期します。";
    return out;
}

ServerOutcome RunServerSync(const AppState& state, const SyncTools& tools)
{
    if (!ServerSyncOn(state)) return Failure("同期するサーバーが設定されていません。");
    const ServerFiles files = ServerSyncFiles(state);
    if (auto error = MakeFolders(files)) return Failure("同期の設定を保存できませんでした。\n" + *error, true);
    RunLock lock(files.lock);
    if (!lock.Held()) return Failure("サーバーとの同期が実行中です。");
    ServerOutcome out;
    const Settings& s = state.settings;
    // The user's own pair runs with their configuration, which is never written here.
    const bool own = !s.SYNCPAIR.empty();
    const std::string config = own ? s.SYNCCONF : files.config;
    if (auto error = own ? std::nullopt : WriteConfig(state, tools, files)) {
        out = Failure("同期の設定を保存できませんでした。\n" + *error, true);
    } else {
        // vdirsyncer asks for a discover after any change of the configuration
        // (the address, the password): then it runs, asking nothing with one calendar.
        bool discover = false;
        // A sync first; only when its output asks for a discover do a discover and a second sync
        // follow.
        out = RunVdirsyncer(config, s.SYNCPAIR, tools, "sync", &discover);
        if (discover) {
            out = RunVdirsyncer(config, s.SYNCPAIR, tools, "discover");
            if (out.ok) out = RunVdirsyncer(config, s.SYNCPAIR, tools, "sync");
        }
        if (out.ok) out.message = "サーバーと同期しました。";
    }
    // Recorded on success and on failure alike, including a configuration that could not be
    // written; the earlier returns record nothing.
    RecordLast(state, out);
    return out;
}

std::optional<LastServerSync> ReadLastServerSync(const AppState& state)
{
    std::string text;
    const FileReadResult read = ReadRegularFile(ServerSyncFiles(state).last, [&](std::string_view chunk) { text.append(chunk); });
    if (read.error || !read.exists) return std::nullopt;
    std::vector<std::string> lines;
    size_t at = 0;
    // Up to three lines are taken; a file with fewer is treated as no record.
    while (at < text.size() && lines.size() < 3) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    if (lines.size() < 3) return std::nullopt;
    // The second line must be exactly "ok" to count as success; any other text reads as failed.
    return LastServerSync{lines[0], lines[1] == "ok", lines[2]};
}

std::optional<std::string> KeepBothVersions(const std::string& calendarFolder, const std::string& a, const std::string& b)
{
    std::string mine, theirs;
    // a is the folder's copy and is read into mine; b is the server's copy and is read into
    // theirs.
    for (auto [path, text] : {std::pair{&a, &mine}, std::pair{&b, &theirs}}) {
        const FileReadResult read = ReadRegularFile(*path, [&, t = text](std::string_view chunk) { t->append(chunk); });
        if (read.error) return *read.error;
        if (!read.exists) return *path + ": No such file or directory";
    }
    // The server's version under a UID of its own, derived from its bytes, so
    // a run that is repeated writes the same file instead of a third copy.
    unsigned long long hash = 1469598103934665603ull;
    // A 64-bit hash over every byte of the server's copy, wrapping on overflow, printed as 16 hex
    // digits; the UID is then "kept-" and those digits, 21 characters, so the same bytes always
    // give the same file name.
    for (const unsigned char c : theirs) hash = (hash ^ c) * 1099511628211ull;
    char suffix[24];
    std::snprintf(suffix, sizeof suffix, "%016llx", hash);
    const std::string uid = std::string("kept-") + suffix;
    std::string renamed;
    size_t at = 0;
    bool skipFolded = false;
    while (at < theirs.size()) {
        size_t end = theirs.find('\n', at);
        // Each line keeps its own ending, so the lines that are not replaced pass through
        // unchanged.
        end = end == std::string::npos ? theirs.size() : end + 1;
        const std::string line = theirs.substr(at, end - at);
        at = end;
        // Folded continuation lines, which begin with a space or tab, belong to the replaced UID
        // and are dropped with it.
        if (skipFolded && (line[0] == ' ' || line[0] == '\t')) continue;
        skipFolded = false;
        // Each line starting with "UID:" or "UID;", with parameters or without, becomes one plain
        // UID line ending in CRLF.
        if (line.rfind("UID:", 0) == 0 || line.rfind("UID;", 0) == 0) {
            renamed += "UID:" + uid + "\r\n";
            skipFolded = true;
            continue;
        }
        renamed += line;
    }
    // The renamed copy goes into the calendar folder as "<uid>.ics".
    const FolderWrite written = WriteFolderFile(calendarFolder, uid + ".ics", renamed, EtagOf(InFolder(calendarFolder, uid + ".ics")));
    if (written.error) return *written.error;
    FlushFolder(calendarFolder);
    // Both sides now hold the folder's version under the old UID.
    return SafeSave(b, mine);
}

}  // namespace quendaris
