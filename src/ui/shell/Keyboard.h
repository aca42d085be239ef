#pragma once
// Every window with the keyboard alone: buttons that Enter presses as Space
// does, lists whose first arrow key chooses a line, Tab in reading order, and
// Escape for the windows that are no dialogs.
#include <QButtonGroup>
#include <QAbstractItemView>
#include <QWidget>
#include <functional>
#include <vector>

namespace quendaris {

// Enter and Return press whichever push or tool button of the window has the
// focus, as Space does; only that button, so no window gets a default button
// by it. Call once the window's buttons exist.
void PressFocusedButtonWithEnter(QWidget* window);

// The first arrow, Home, End or page key in a list where nothing is chosen
// chooses the line under the focus frame (the first one when there is none),
// so a list of one line can be chosen too; later keys move as usual.
void ChooseLineWithFirstKey(QAbstractItemView* list);

// Escape closes the window as its title bar's close button does, through its
// close event and whatever that asks.
void CloseWithEscape(QWidget* window);

// Tab into the group lands on its chosen button, not on its first one.
void TabToCheckedButton(QButtonGroup* group);

// A frame drawn over the widget's edge while it has the focus, for widgets
// whose own look shows the focus faintly or not at all (flat buttons, the
// picture). The palette's highlight colour unless another is given; a
// second call changes the colour.
void FrameWhenFocused(QWidget* widget, const QColor& colour = {});

// Every showing of the window starts with the focus on `first`, whatever
// had it when the window was last closed: the same keys then always mean the
// same thing.
void StartFocusAt(QWidget* window, QWidget* first);

// Runs `open`, which shows a dialog or a message box from `opener`, and then
// gives the keyboard back to `opener`, whichever window the desktop made
// active meanwhile: the next key goes where it went before the dialog.
void OpenFrom(QWidget* opener, const std::function<void()>& open);

// Alt+Down and F4 in the field run `open`: the keys that open a drop-down,
// here for a field that opens a chooser of its own (a calendar).
void OpenWithDropDownKeys(QWidget* field, std::function<void()> open);

// Tab visits these in this order; Shift+Tab goes back.
void SetTabChain(const std::vector<QWidget*>& widgets);

// A press of the right mouse button on the widget runs `rightClick`; so do
// the context-menu key and Shift+F10 while the widget has the focus.
void OnRightClick(QWidget* widget, std::function<void()> rightClick);

}  // namespace quendaris
