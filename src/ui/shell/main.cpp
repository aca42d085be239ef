#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>

#include "Version.h"
#include "ui/shell/Program.h"
#include "ui/shell/StartupTrace.h"

namespace {

bool Set(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value;
}

}  // namespace

int main(int argc, char** argv)
{
    quendaris::StartupMark("main");
    // The only arguments: what any installed program answers. Others are ignored, as always.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("quendaris %s\n", QUENDARIS_VERSION);
            return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
        }
        if (std::strcmp(argv[i], "--help") == 0) {
            std::printf("Usage: quendaris [--version] [--help]\n"
                        "Starts the scheduler QUENDARIS32 on the desktop (X11 or Wayland).\n"
                        "Its files: beside the program in a folder of your own; for a copy installed\n"
                        "for the whole system, in $XDG_DATA_HOME/quendaris32 (~/.local/share/quendaris32).\n"
                        "The terminal companion is quendaris-cli.\n");
            return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
        }
    }
    quendaris::StartOptions options;
    // Qt would try X11 alone unless told otherwise, and abort where there is
    // none; a Wayland session without an X server is drawn on natively.
    if (!Set("QT_QPA_PLATFORM") && !Set("DISPLAY")) {
        if (!Set("WAYLAND_DISPLAY")) {
            std::fputs("quendaris: no display found (neither DISPLAY nor WAYLAND_DISPLAY is set). Start it from a desktop session.\n", stderr);
            return 1;
        }
        options.platform = "wayland";
    }
    try {
        return quendaris::RunProgram(argc, argv, options);
    } catch (const std::bad_alloc&) {
        std::fputs("quendaris: out of memory\n", stderr);
    } catch (const std::exception& e) {
        // A last resort: a plain message and a failed status, never an abort and a core dump.
        std::fprintf(stderr, "quendaris: cannot go on: %s\n", e.what());
    }
    return 1;
}
