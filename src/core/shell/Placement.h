#pragma once
// Where a window opens: a saved corner is used only when it lies at least 50
// pixels inside the right and bottom screen edges; anything else (the -999
// "never saved" marker, a negative position) centres the window.
namespace quendaris {

constexpr int PlaceCoordinate(int saved, int screenLength, int windowLength)
{
    if (saved < 0 || saved > screenLength - 50) return screenLength / 2 - windowLength / 2;
    return saved;
}

}  // namespace quendaris
