#pragma once
// Where a window opens: a saved corner is used only when it lies at least 50
// pixels inside the right and bottom screen edges; anything else (the -999
// "never saved" marker, a negative position) centres the window. Then the
// whole window is brought onto the screen: a corner saved at another screen
// scale or size may pass the first test with most of the window outside.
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

// An edge that would stick out past the screen's far edge is moved in; a
// window larger than the screen keeps its near edge, the title bar, on it.
constexpr int KeepOnScreen(int start, int screenLength, int windowLength)
{
    return std::max(0, std::min(start, screenLength - windowLength));
}

// One coordinate of a restored window: the saved-corner test first, then onto the screen.
constexpr int PlaceOnScreen(int saved, int screenLength, int windowLength)
{
    return KeepOnScreen(PlaceCoordinate(saved, screenLength, windowLength), screenLength, windowLength);
}

}  // namespace quendaris
