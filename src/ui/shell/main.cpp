#include <cstdio>
#include <cstdlib>

#include "ui/shell/Program.h"

int main(int argc, char** argv)
{
    // Qt aborts when it finds no display; say so plainly instead.
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (!(platform && *platform) && !(x11 && *x11) && !(wayland && *wayland)) {
        std::fputs("quendaris: no display found (DISPLAY is not set). Start it from a desktop session.\n", stderr);
        return 1;
    }
    return quendaris::RunProgram(argc, argv, {});
}
