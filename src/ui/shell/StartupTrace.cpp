/*
 * Writes one line per start-up stage to stderr, with the monotonic clock in nanoseconds; the
 * environment switch is read once, at the first mark.
 */
#include "ui/shell/StartupTrace.h"

#include <time.h>

#include <cstdio>
#include <cstdlib>

namespace quendaris {

void StartupMark(const char* stage)
{
    static const bool on = [] {
        const char* v = std::getenv("QUENDARIS_STARTUP_TRACE");
        return v && *v;
    }();
    if (!on) return;
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    std::fprintf(stderr, "quendaris-startup: %s %lld\n", stage, static_cast<long long>(ts.tv_sec) * 1'000'000'000LL + ts.tv_nsec);
}

}  // namespace quendaris
