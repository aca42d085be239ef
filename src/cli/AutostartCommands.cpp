// The autostart command: the user's XDG autostart entry for this copy of the
// program, so that whichever copy quendaris-cli came with greets the user at
// every login.
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "cli/Cli.h"
#include "DesktopTemplate.h"
#include "core/common/Retry.h"
#include "core/common/SafeSave.h"
#include "core/common/Sjis.h"
#include "core/shell/DataFolder.h"
#include "core/shell/InstanceGuard.h"
#include "core/shell/ProgramFolder.h"

namespace quendaris::cli {
namespace {

// A desktop entry's string value: a backslash is written twice.
std::string StringValue(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '\\') out += '\\';
        out += c;
    }
    return out;
}

// The one argument of Exec: quoted, the characters the format reserves inside
// quotes escaped, and then escaped once more as a string value.
std::string ExecArgument(const std::string& path)
{
    std::string quoted = "\"";
    for (char c : path) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
        quoted += c;
    }
    return StringValue(quoted + '"');
}

// GLib hides an entry whose program name holds "%", no entry can hold a
// control character, and an entry is UTF-8 throughout.
bool FitsAnEntry(const std::string& path)
{
    for (size_t i = 0; i < path.size();) {
        const Utf8Step step = NextUtf8(path, i);
        if (!step.valid || step.code < 0x20 || step.code == 0x7f || step.code == '%') return false;
        i += step.length;
    }
    return true;
}

std::string Replace(std::string text, const std::string& from, const std::string& to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) text.replace(at, from.size(), to);
    return text;
}

// $XDG_CONFIG_HOME/autostart, or ~/.config/autostart; empty when neither is absolute.
std::string AutostartFolder()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const std::string base = XdgBaseFolder(config ? config : "", UserHome(), "/.config");
    return base.empty() ? base : base + "autostart/";
}

int RunAutostart(CliContext& ctx)
{
    ArgReader reader(ctx.args);
    auto positional = reader.Positional();
    if (!positional) return UsageError(reader.error());
    if (auto rc = ExpectCount(*positional, 1, 1, "autostart needs on or off")) return *rc;
    const std::string& choice = (*positional)[0];
    if (choice != "on" && choice != "off") return UsageError("autostart needs on or off, not " + choice);

    const std::string folder = AutostartFolder();
    if (folder.empty()) return Fail("no autostart folder: neither XDG_CONFIG_HOME nor HOME names an absolute folder");
    const std::string entry = folder + "quendaris32.desktop";
    // What a killed "autostart on" left behind goes, while no other one runs
    // here (its save could be under way); the folder's lock tells.
    std::optional<FolderGuard> alone;
    if (RetryEintr([&] { return access(folder.c_str(), F_OK); }) == 0) {
        alone.emplace(folder);
        if (!alone->HeldElsewhere() && alone->Error().empty()) RemoveStaleSaveFiles(entry);
    }
    // Once the entry is written or gone, an output that cannot be written is
    // only a warning: the status tells that the change was made.
    if (choice == "off") {
        if (UnlinkRetry(entry.c_str()) != 0 && errno != ENOENT) return Fail(entry + ": " + std::strerror(errno));
        ctx.ReportChange("The program no longer starts at login.\n");
        return 0;
    }

    std::string folderError;
    const std::string programFolder = ProgramFolder(&folderError);
    if (programFolder.empty()) return Fail(folderError);
    const std::string program = programFolder + "quendaris";
    if (RetryEintr([&] { return access(program.c_str(), X_OK); }) != 0) return Fail(program + ": " + std::strerror(errno));
    if (!FitsAnEntry(program))
        return Fail("no autostart entry: the path " + program + " holds a '%', a control character or bytes that are not UTF-8");
    if (const std::string error = MakeUserFolder(folder); !error.empty()) return Fail(error);
    std::string text = Replace(kDesktopTemplate, "@EXEC@", ExecArgument(program));
    text = Replace(text, "@TRYEXEC@", StringValue(program));
    if (const auto error = SafeSave(entry, text)) return Fail(*error);
    ctx.ReportChange("The program now starts at every login (" + entry + ").\n");
    return 0;
}

const RegisterCommand kAutostart{{"autostart", 95,
                                  "  autostart on|off  start the program beside this quendaris-cli at every login\n"
                                  "                    (the user's XDG autostart entry), or no longer\n",
                                  &RunAutostart}};

}  // namespace
}  // namespace quendaris::cli
