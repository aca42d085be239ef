#pragma once
// Sizes and places in the settings are outer ones (frame included). Qt sizes
// the inside of a window and knows the frame only once the window is shown,
// so until then we assume the last frame seen (or a typical one) and correct
// once after the first show.
#include <QMargins>
#include <QSize>
#include <QWidget>

namespace quendaris {

QMargins FrameMargins(const QWidget* window);

// Outer size -> inside size with the window's (known or assumed) frame, kept
// between the window's minimum and the primary screen's free area.
void SetOuterSize(QWidget* window, int outerWidth, int outerHeight);
void SetOuterMinimumSize(QWidget* window, QSize outer);
QSize OuterSize(const QWidget* window);

// The title bar of every dialog: a title, the system menu and the close button,
// and neither minimize nor maximize, which a window manager then leaves out.
inline constexpr Qt::WindowFlags kDialogTitleBar =
    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;

// Whether windows can be placed and their places read back: not on Wayland,
// where the compositor places every window. Sizes work everywhere.
bool WindowPositionsKnown();

// A fixed-size window keeps its size unless its contents need more room (a
// larger desktop font); then it grows so that no caption is cut.
void GrowToContents(QWidget* window);

// Places the window's outer corner by the saved top and left (centred when unsaved or off-screen),
// moved in so that the whole window lies on the screen.
void PlaceWindow(QWidget* window, int savedTop, int savedLeft);

// Moves the window's outer corner to `corner`, or as near as lets the whole window lie on the screen.
void MoveOnScreen(QWidget* window, QPoint corner);

}  // namespace quendaris
