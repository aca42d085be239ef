#pragma once
// What every window bench starts from: an offscreen application with the
// tests' font substitutions, a data file of `lines` sorted mixed lines, and
// a program on kToday at 9:00 whose message boxes answer silently.
#include <QApplication>
#include <optional>
#include <string>

#include "../BenchSupport.h"
#include "core/eval/Clock.h"
#include "ui/shell/Fonts.h"
#include "ui/shell/Program.h"

namespace quendaris::bench {

class WindowBench {
public:
    WindowBench(const std::string& folder, unsigned seed, size_t lines)
        : app_(Argc(), Argv()), error(Prepare(folder, seed, lines)), program(dialogs, clock, folder + "/")
    {
    }

private:
    static int& Argc()
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");  // before the application is made
        static int argc = 1;
        return argc;
    }
    static char** Argv()
    {
        static char name[] = "quendaris-bench-ui";
        static char* argv[] = {name, nullptr};
        return argv;
    }
    static std::optional<std::string> Prepare(const std::string& folder, unsigned seed, size_t lines)
    {
        InstallFontSubstitutions();
        return WriteSortedLines(folder + "/Quendari.dat", seed, lines);
    }

    QApplication app_;

public:
    const std::optional<std::string> error;  // the data file could not be written
    SilentDialogs dialogs;
    const FixedClock clock{MakeLocalTime(kToday, 9, 0)};
    Program program;
};

}  // namespace quendaris::bench
