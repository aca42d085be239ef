#include <cstdio>
#include <cstdlib>

#include "ui/shell/Program.h"

int main(int argc, char** argv)
{
    // Qt aborts when it finds no display; say so plainly instead.
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    // The program draws through X11 (on a Wayland desktop, through its X server).
    const char* x11 = std::getenv("DISPLAY");
    if (!(platform && *platform) && !(x11 && *x11)) {
        std::fputs("quendaris: no display found (DISPLAY is not set). Start it from a desktop session.\n", stderr);
        return 1;
    }
    return quendaris::RunProgram(argc, argv, {});
}
