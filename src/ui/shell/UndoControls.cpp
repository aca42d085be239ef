/*
 * Binds the undo and redo keys to a window and shows the store's undo history on a pair of
 * buttons; step names come from the history as CP932 and are converted with Qs.
 */
#include "ui/shell/UndoControls.h"

#include <QAction>
#include <QKeySequence>

#include "core/setup/UndoRedo.h"
#include "ui/shell/QtText.h"

namespace quendaris {

void AddUndoShortcuts(QWidget* window, std::function<void()> undo, std::function<void()> redo)
{
    auto* undoAction = new QAction(window);
    undoAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    auto* redoAction = new QAction(window);
    redoAction->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    // Both actions are parented to the window, which owns them, and with window context they fire
    // whenever that window is active.
    for (auto* a : {undoAction, redoAction}) {
        a->setShortcutContext(Qt::WindowShortcut);
        window->addAction(a);
    }
    // With the window as context, the connection ends when the window is destroyed.
    QObject::connect(undoAction, &QAction::triggered, window, std::move(undo));
    QObject::connect(redoAction, &QAction::triggered, window, std::move(redo));
}

void ShowUndoState(QAbstractButton* undo, QAbstractButton* redo, const AppState& state)
{
    const QString undoName = Qs(UndoCaption(state));
    const QString redoName = Qs(RedoCaption(state));
    undo->setEnabled(state.undo.CanUndo());
    redo->setEnabled(state.undo.CanRedo());
    undo->setToolTip(undoName + QStringLiteral(" (Ctrl+Z)"));
    redo->setToolTip(redoName + QStringLiteral(" (Ctrl+Shift+Z, Ctrl+Y)"));
    undo->setAccessibleName(undoName);
    redo->setAccessibleName(redoName);
}

}  // namespace quendaris
