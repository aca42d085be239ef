#pragma once
// The calendar folder kept in step with a CalDAV server. The program does not
// speak CalDAV itself: vdirsyncer does, with its own safeguards (etags, a
// status database, the guard against an emptied side). This writes
// vdirsyncer's configuration for the program alone (its own file and status
// folder under the data folder), runs it from an argument list with a time
// limit, one run at a time, and turns what it printed into a sentence.
// All texts here are UTF-8.
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "core/shell/AppState.h"

namespace quendaris {

// Where the program keeps what vdirsyncer needs, under the data folder.
struct ServerFiles {
    std::string dir;       // DATA/vdirsyncer/
    std::string config;    // its configuration
    std::string status;    // its status folder
    std::string password;  // the password, only where no secret store runs (mode 0600)
    std::string lock;      // held while a run is under way
    std::string last;      // the last run's time and result, for the window and the terminal
};
ServerFiles ServerSyncFiles(const AppState& state);

// A server (SYNCURL) or the user's own pair (SYNCPAIR) is set and the calendar folder is on.
bool ServerSyncOn(const AppState& state);

// The programs run; tests put their own here.
struct SyncTools {
    std::string vdirsyncer = "vdirsyncer";
    std::string secretTool = "secret-tool";
    std::string curl = "curl";
    // quendaris-cli, run by vdirsyncer on a conflict to keep both versions
    // (empty: the server's version is kept as the folder's copy too).
    std::string keepBoth;
    std::chrono::seconds limit{180};
};

// The configuration's text: one pair, the calendar folder as the filesystem
// side ("a"), the server's calendar as the CalDAV side ("b"), events only.
// The password comes from the secret store, or from the password file when
// `passwordInFile`.
std::string VdirsyncerConfig(const AppState& state, const SyncTools& tools, bool passwordInFile);

struct ServerOutcome {
    bool ok = false;
    bool cannotRun = false;  // vdirsyncer (or another tool) is not installed, or the files cannot be made
    std::string message;     // a Japanese sentence, then vdirsyncer's reason on the lines after it
    bool calendarMade = false;  // a new calendar was made on the server, whatever failed after it
};

// Turns a failed vdirsyncer run into the sentence for the user with the
// reason vdirsyncer printed after it.
std::string ServerFailureText(const std::string& output, bool timedOut);

// One calendar of the server: its address and the name the server shows.
struct ServerCalendar {
    std::string url;
    std::string name;
};
struct ServerCalendars {
    ServerOutcome outcome;   // ok, or why the list could not be read
    std::string home;        // the user's calendar home, where new calendars go
    std::vector<ServerCalendar> calendars;  // those that can hold events, in the server's order
};

// The calendars of the user's calendar home, found from any address of the
// server (a calendar's, the user's, the server's own): the address, then
// /.well-known/caldav, then the server's root are asked for the user's
// principal and its calendar home, whose collections are listed.
ServerCalendars ListServerCalendars(const std::string& url, const std::string& user, const std::string& password,
                                    const SyncTools& tools);

// The address of a new calendar in `home` for the name the user typed: its
// letters and digits that are safe in a path, numbered when taken.
std::string NewCalendarUrl(const std::string& home, const std::string& name, const std::vector<ServerCalendar>& taken);

// Sets the server up: the password into the secret store (or, where none
// runs, the password file, which the message then says), the calendar made
// on the server when missing (named `newName` there when one is given), the
// configuration written and `vdirsyncer discover` run. Sets
// state.settings.SYNCURL and SYNCUSR; saving them is the caller's.
ServerOutcome SetUpServer(AppState& state, const std::string& url, const std::string& user,
                          const std::string& password, const SyncTools& tools, const std::string& newName = {});

// The user's own vdirsyncer configuration instead of the program's: its
// pair `pair` is run (`vdirsyncer -c CONFIG sync PAIR`) and the program
// writes no configuration. The file must be there and name the pair. Sets
// SYNCCONF and SYNCPAIR and clears the server's keys; saving is the caller's.
ServerOutcome UseOwnPair(AppState& state, const std::string& config, const std::string& pair);

// One vdirsyncer run (discover, then sync) for the configured server; the
// calendar folder's own passes before and after it are the caller's. Records
// the result (with the clock's time) in the last-result file.
ServerOutcome RunServerSync(const AppState& state, const SyncTools& tools);

// The last run's result: "YYYY/MM/DD HH:MM" and the message's first line
// ("同期しました" or the failure); nothing before the first run.
struct LastServerSync {
    std::string when;
    bool ok = false;
    std::string message;
};
std::optional<LastServerSync> ReadLastServerSync(const AppState& state);

// What vdirsyncer runs on a conflict: `a` (the folder's version) and `b`
// (the server's) are its two temporary files. The server's version is kept
// as a new event (a UID of its own) in the calendar folder, and `b` is made
// equal to `a`, so both sides keep the folder's version under the old UID.
std::optional<std::string> KeepBothVersions(const std::string& calendarFolder, const std::string& a, const std::string& b);

}  // namespace quendaris
