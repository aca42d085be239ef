#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>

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
    try {
        return quendaris::RunProgram(argc, argv, {});
    } catch (const std::bad_alloc&) {
        std::fputs("quendaris: out of memory\n", stderr);
    } catch (const std::exception& e) {
        // A last resort: a plain message and a failed status, never an abort and a core dump.
        std::fprintf(stderr, "quendaris: cannot go on: %s\n", e.what());
    }
    return 1;
}
