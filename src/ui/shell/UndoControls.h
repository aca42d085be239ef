#pragma once
// The undo and redo controls both windows carry: their shortcuts, and their
// state shown from the store's undo history.
#include <QAbstractButton>
#include <QWidget>
#include <functional>

#include "core/shell/AppState.h"

namespace quendaris {

// Ctrl+Z undoes, Ctrl+Shift+Z and Ctrl+Y redo, anywhere in the window. A text
// box with the focus keeps Ctrl+Z for its own typing, as text boxes do.
void AddUndoShortcuts(QWidget* window, std::function<void()> undo, std::function<void()> redo);

// Enables each button when there is a step to take, and names the step in
// its hint and for screen readers ("元に戻す（削除）").
void ShowUndoState(QAbstractButton* undo, QAbstractButton* redo, const AppState& state);

}  // namespace quendaris
