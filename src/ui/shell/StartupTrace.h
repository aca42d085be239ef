#pragma once
// Marks the moments of start-up, so the time before the first window can be
// told stage by stage. Silent unless QUENDARIS_STARTUP_TRACE is set in the
// environment; then each mark is one line on stderr:
//   quendaris-startup: <stage> <CLOCK_MONOTONIC in nanoseconds>
// The start-up bench reads these lines beside its own clock.

namespace quendaris {

// Costs one test of a flag when the trace is off.
void StartupMark(const char* stage);

}  // namespace quendaris
