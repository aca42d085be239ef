#pragma once
// Where a window opens: a saved corner is used only when it lies at least 50
// pixels inside the right and bottom screen edges; anything else (the -999
// "never saved" marker, a negative position) centres the window.
#include <algorithm>

namespace quendaris {

// A saved outer width or height as the window may take it: never below the
// window's minimum, never beyond the screen's free area (a hand-edited file
// may hold any number, even one whose arithmetic would overflow).
constexpr int ClampOuterLength(int saved, int minimum, int available)
{
    return std::clamp(saved, minimum, std::max(minimum, available));
}

constexpr int PlaceCoordinate(int saved, int screenLength, int windowLength)
{
    if (saved < 0 || saved > screenLength - 50) return screenLength / 2 - windowLength / 2;
    return saved;
}

}  // namespace quendaris
