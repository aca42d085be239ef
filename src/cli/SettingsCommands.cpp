// The settings command: what the program makes of its settings file.
#include <string>

#include "cli/Cli.h"
#include "core/common/Sjis.h"
#include "core/settings/Settings.h"

namespace quendaris::cli {
namespace {

int RunSettings(CliContext& ctx)
{
    ArgReader reader(ctx.args);
    auto positional = reader.Positional();
    if (!positional) return UsageError(reader.error());
    if (auto rc = ExpectCount(*positional, 0, 0, "")) return *rc;
    if (auto rc = ctx.OpenFolder()) return *rc;

    // OpenFolder loaded the file as the program does at start-up.
    std::string out;
    for (const auto& [key, value] : SettingsAsText(ctx.state.settings)) out += std::string(key) + "=" + ShownText(value) + '\n';
    WriteOut(out);

    // What cannot be read is not known: say so, and why, rather than pass the defaults off as settings.
    Settings again;
    if (const auto error = LoadSettings(ctx.state.paths.ini, again)) return Fail(*error + " (the values above are the defaults)", 1);
    return 0;
}

const RegisterCommand kSettings{{"settings", 40,
                                 "  settings          print every setting as KEY=value, as the program will use it\n"
                                 "                    after reading Quendari.ini (defaults for what is missing)\n",
                                 &RunSettings}};

}  // namespace
}  // namespace quendaris::cli
