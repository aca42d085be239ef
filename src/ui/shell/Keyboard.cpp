/*
 * Helpers that each install a small event filter, or an action, to give windows keyboard
 * behaviour. Each filter is parented to the widget, window or group it serves, so it is deleted
 * along with that object. Filters that return true consume the event, and those that return false
 * only watch it. StartFocusAt, PressFocusedButtonWithEnter and TabToCheckedButton cover only the
 * widgets that exist when they are called.
 */
#include "ui/shell/Keyboard.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

namespace quendaris {
namespace {

class EnterPresses : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<QKeyEvent*>(e);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Masking the keypad flag lets the keypad's Enter count as a plain Enter.
        const bool plain = (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        auto* button = qobject_cast<QAbstractButton*>(watched);
        // Auto-repeated and modified Enter pass through untouched, so holding Enter clicks at most
        // once here.
        if (!enter || !plain || !button || key->isAutoRepeat()) return false;
        if (button->isEnabled() && button->isVisible()) button->click();
        // Consumed even when the button is disabled or hidden, so the Enter goes no further.
        return true;
    }
};

class FirstKeyChooses : public QObject {
public:
    FirstKeyChooses(QAbstractItemView* list) : QObject(list), list_(list) {}
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<QKeyEvent*>(e);
        switch (key->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown: break;
        default: return false;
        }
        QItemSelectionModel* selection = list_->selectionModel();
        QAbstractItemModel* model = list_->model();
        // Modified keys, a list that already has a selection, and an empty list all get the view's
        // usual handling; Shift+Down, for example, still extends the selection.
        if (key->modifiers() != Qt::NoModifier || !selection || !model || selection->hasSelection() || model->rowCount() == 0)
            return false;
        const QModelIndex current = list_->currentIndex();
        // The current index when there is one, otherwise row 0, column 0.
        const QModelIndex chosen = current.isValid() ? current : model->index(0, 0);
        // The whole row, in a list of columns too.
        selection->setCurrentIndex(chosen, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        list_->scrollTo(chosen);
        // Consumed, so the first key chooses a line without also moving. Example: in a one-row
        // list with nothing chosen, Down selects row 0.
        return true;
    }

private:
    QAbstractItemView* list_;
};

class DropDownKeys : public QObject {
public:
    DropDownKeys(QWidget* field, std::function<void()> open) : QObject(field), open_(std::move(open)) {}
    bool eventFilter(QObject*, QEvent* e) override
    {
        // Accepting the ShortcutOverride keeps a window shortcut from taking the key, so it
        // arrives as a KeyPress. `open_` runs only on the KeyPress, so it runs once per press.
        if (e->type() != QEvent::KeyPress && e->type() != QEvent::ShortcutOverride) return false;
        const auto* key = static_cast<QKeyEvent*>(e);
        const auto mods = key->modifiers() & ~Qt::KeypadModifier;
        const bool opens = (key->key() == Qt::Key_Down && mods == Qt::AltModifier) || (key->key() == Qt::Key_F4 && mods == Qt::NoModifier);
        if (!opens) return false;
        e->accept();
        if (e->type() == QEvent::KeyPress) open_();
        return true;
    }

private:
    std::function<void()> open_;
};

class RightClick : public QObject {
public:
    RightClick(QObject* parent, std::function<void()> fn) : QObject(parent), fn_(std::move(fn)) {}
    bool eventFilter(QObject*, QEvent* e) override
    {
        // Consumed, so the widget never sees the right press itself.
        if (e->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(e)->button() == Qt::RightButton) {
            fn_();
            return true;
        }
        if (e->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(e);
            if (key->key() == Qt::Key_Menu || (key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier)) {
                fn_();
                return true;
            }
        }
        // Where the platform turns the key into a context-menu event instead.
        if (e->type() == QEvent::ContextMenu && static_cast<QContextMenuEvent*>(e)->reason() == QContextMenuEvent::Keyboard) {
            fn_();
            return true;
        }
        return false;
    }

private:
    std::function<void()> fn_;
};

class ToChecked : public QObject {
public:
    // One instance watches every button of the group.
    ToChecked(QButtonGroup* group) : QObject(group), group_(group) {}
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() != QEvent::FocusIn) return false;
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(e)->reason();
        QAbstractButton* checked = group_->checkedButton();
        // Only Tab and Shift+Tab redirect; clicks and arrow keys inside the group keep their
        // target. The move is queued so that it runs after the current focus change has been
        // delivered.
        if ((reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) && checked && checked != watched && checked->isEnabled())
            QMetaObject::invokeMethod(checked, [checked, reason] { checked->setFocus(reason); }, Qt::QueuedConnection);
        // Only watches: the focus-in still reaches the button.
        return false;
    }

private:
    QButtonGroup* group_;
};

class FocusFrame : public QObject {
public:
    FocusFrame(QWidget* widget, const QColor& colour) : QObject(widget), colour_(colour) {}
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        auto* w = static_cast<QWidget*>(watched);
        // Repaints on gaining and losing focus so that the frame appears and disappears.
        if (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut) w->update();
        if (e->type() != QEvent::Paint || !w->hasFocus()) return false;
        // The widget paints itself first; the frame goes over its edge.
        static_cast<QObject*>(w)->event(e);
        QPainter p(w);
        p.setPen(QPen(colour_.isValid() ? colour_ : w->palette().color(QPalette::Highlight), 2));
        // A 2-pixel pen centred on a rectangle inset by 1 fills exactly the widget's two outermost
        // pixels on each side.
        p.drawRect(QRectF(w->rect()).adjusted(1, 1, -1, -1));
        // Returning true stops the widget from painting a second time over the frame.
        return true;
    }

private:
    QColor colour_;
};

class FocusOnShow : public QObject {
public:
    FocusOnShow(QWidget* window, QWidget* first) : QObject(window), first_(first) {}
    bool eventFilter(QObject*, QEvent* e) override
    {
        // Before the window is activated, which hands the focus to the window's
        // focus widget; a window coming back from the task bar keeps its own.
        if (e->type() == QEvent::Show && !e->spontaneous() && first_->isEnabled()) first_->setFocus(Qt::OtherFocusReason);
        return false;
    }

private:
    QWidget* first_;
};

}  // namespace

void StartFocusAt(QWidget* window, QWidget* first) { window->installEventFilter(new FocusOnShow(window, first)); }

void OpenFrom(QWidget* opener, const std::function<void()>& open)
{
    // The QPointer becomes null if `open` deletes the opener, so the code never uses a destroyed
    // widget.
    const QPointer<QWidget> back(opener);
    open();
    // A hidden or deleted opener is given nothing back.
    if (!back || !back->isVisible()) return;
    back->window()->activateWindow();
    back->setFocus(Qt::OtherFocusReason);
}

void FrameWhenFocused(QWidget* widget, const QColor& colour)
{
    // A later call changes the colour: one frame per widget.
    const QObjectList children = widget->children();
    for (QObject* child : children)
        if (dynamic_cast<FocusFrame*>(child)) delete child;
    widget->installEventFilter(new FocusFrame(widget, colour));
}

void TabToCheckedButton(QButtonGroup* group)
{
    // Buttons added to the group later are not watched.
    auto* filter = new ToChecked(group);
    for (auto* b : group->buttons()) b->installEventFilter(filter);
}

void PressFocusedButtonWithEnter(QWidget* window)
{
    auto* filter = new EnterPresses(window);
    // findChildren includes nested buttons. Check boxes and radio buttons are left out, so Enter
    // keeps its usual meaning on them.
    for (auto* button : window->findChildren<QAbstractButton*>())
        if (qobject_cast<QPushButton*>(button) || qobject_cast<QToolButton*>(button)) button->installEventFilter(filter);
}

void OpenWithDropDownKeys(QWidget* field, std::function<void()> open) { field->installEventFilter(new DropDownKeys(field, std::move(open))); }

void ChooseLineWithFirstKey(QAbstractItemView* list) { list->installEventFilter(new FirstKeyChooses(list)); }

void CloseWithEscape(QWidget* window)
{
    auto* escape = new QAction(window);
    escape->setShortcut(QKeySequence(Qt::Key_Escape));
    // The window-wide context fires wherever the focus is inside the window. The close goes
    // through closeEvent, as the header says.
    escape->setShortcutContext(Qt::WindowShortcut);
    window->addAction(escape);
    QObject::connect(escape, &QAction::triggered, window, &QWidget::close);
}

void SetTabChain(const std::vector<QWidget*>& widgets)
{
    // Links each adjacent pair; a list of fewer than two widgets changes nothing.
    QWidget* previous = nullptr;
    for (QWidget* w : widgets) {
        if (previous) QWidget::setTabOrder(previous, w);
        previous = w;
    }
}

void OnRightClick(QWidget* widget, std::function<void()> rightClick)
{
    widget->installEventFilter(new RightClick(widget, std::move(rightClick)));
}

}  // namespace quendaris
