/*
 * Converts between the outer sizes and corners stored in the settings and Qt's inner geometry.
 * FrameMargins measures a visible window's frame and keeps it in the file-wide g_lastFrame. A
 * hidden window gets that value instead, so a window sized before its first show uses the last
 * frame seen on any window. SetOuterSize and SetOuterMinimumSize subtract the margins, and
 * OuterSize adds them. PlaceWindow and MoveOnScreen clamp the outer rectangle to the primary
 * screen and do nothing where positions cannot be set.
 */
#include "ui/shell/Geometry.h"

#include <QGuiApplication>
#include <QLayout>
#include <QScreen>

#include "core/shell/Placement.h"

namespace quendaris {
namespace {

// A typical window-manager frame until a real one has been seen.
QMargins g_lastFrame(1, 20, 1, 5);

}  // namespace

// Each margin is the gap between frame and inside on one side. Example: a frame left of 100 and an
// inside left of 101 give a left margin of 1.
QMargins FrameMargins(const QWidget* window)
{
    if (window->isVisible()) {
        const QRect frame = window->frameGeometry();
        const QRect inner = window->geometry();
        const QMargins seen(inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                            frame.bottom() - inner.bottom());
        // The margins seen become the ones assumed for windows that are not yet shown.
        if (frame != inner || seen.isNull()) g_lastFrame = seen;
        return seen;
    }
    return g_lastFrame;
}

void SetOuterSize(QWidget* window, int outerWidth, int outerHeight)
{
    // Example with the assumed margins (1, 20, 1, 5): an outer size of 640×480 that fits the
    // screen resizes the inside to 638×455.
    const QMargins m = FrameMargins(window);
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize available = screen ? screen->availableGeometry().size() : QSize(800, 600);
    // The outer minimum is the window's own minimum plus the frame, and never less than one pixel
    // of inside.
    const QSize minimum = window->minimumSize().grownBy(m).expandedTo(QSize(1, 1) + QSize(m.left() + m.right(), m.top() + m.bottom()));
    const int width = ClampOuterLength(outerWidth, minimum.width(), available.width());
    const int height = ClampOuterLength(outerHeight, minimum.height(), available.height());
    window->resize(width - m.left() - m.right(), height - m.top() - m.bottom());
}

void SetOuterMinimumSize(QWidget* window, QSize outer)
{
    const QMargins m = FrameMargins(window);
    // Uses the same margins as SetOuterSize, so a minimum set here and a size set there agree.
    window->setMinimumSize(outer.width() - m.left() - m.right(), outer.height() - m.top() - m.bottom());
}

QSize OuterSize(const QWidget* window)
{
    const QMargins m = FrameMargins(window);
    return window->size().grownBy(m);
}

// startsWith also covers platform names that only begin with "wayland".
bool WindowPositionsKnown() { return !QGuiApplication::platformName().startsWith(QLatin1String("wayland")); }

void GrowToContents(QWidget* window)
{
    // expandedTo never shrinks the window below its current size.
    QSize size = window->size().expandedTo(window->minimumSizeHint());
    // A wrapped text needs more lines at a larger font.
    if (const QLayout* layout = window->layout(); layout && layout->hasHeightForWidth())
        size.setHeight(std::max(size.height(), layout->totalHeightForWidth(size.width())));
    // A fixed size sets both the minimum and the maximum, so the user cannot resize the window
    // afterwards.
    window->setFixedSize(size);
}

void PlaceWindow(QWidget* window, int savedTop, int savedLeft)
{
    if (!WindowPositionsKnown()) return;
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Uses the screen's whole geometry, not the available area that SetOuterSize uses. With no
    // primary screen, 800×600 is assumed.
    const QRect area = screen ? screen->geometry() : QRect(0, 0, 800, 600);
    const QSize outer = OuterSize(window);
    // move() places the frame's corner, which is what the saved values mean.
    window->move(PlaceOnScreen(savedLeft, area.width(), outer.width()), PlaceOnScreen(savedTop, area.height(), outer.height()));
}

void MoveOnScreen(QWidget* window, QPoint corner)
{
    if (!WindowPositionsKnown()) return;
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->geometry() : QRect(0, 0, 800, 600);
    const QSize outer = OuterSize(window);
    // KeepOnScreen handles each axis on its own, with the same screen extent and outer size as
    // PlaceWindow.
    window->move(KeepOnScreen(corner.x(), area.width(), outer.width()), KeepOnScreen(corner.y(), area.height(), outer.height()));
}

}  // namespace quendaris
