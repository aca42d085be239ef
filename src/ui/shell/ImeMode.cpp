/*
 * Keeps each control's input-method mode in a dynamic property and applies it through one shared
 * event filter when the control gains focus. SetImeMode installs the filter only on a control's
 * first call, when the property is still absent, so repeated calls never stack filters. A mode
 * change takes effect at the next focus-in. ImeLineEdit also answers Qt's ImEnabled query with
 * false while its mode is closed.
 */
#include "ui/shell/ImeMode.h"

#include <QEvent>
#include <QGuiApplication>
#include <QInputMethod>

namespace quendaris {
namespace {

// The property's presence also marks a control that already has the filter installed.
constexpr const char* kProperty = "quendarisImeMode";

// Applies a control's mode as it gains the focus.
class ImeModeFilter : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::FocusIn) {
            auto* w = static_cast<QWidget*>(watched);
            const bool closed = GetImeMode(w) == ImeMode::Closed;
            // For a closed control, the attribute turns input-method input off and the hint asks
            // for Latin input.
            w->setAttribute(Qt::WA_InputMethodEnabled, !closed);
            w->setInputMethodHints(closed ? Qt::ImhPreferLatin : Qt::ImhNone);
            // Makes the input method query the focused control again, so the new settings apply
            // right away.
            QGuiApplication::inputMethod()->update(Qt::ImEnabled | Qt::ImHints);
        }
        // Only observes: the focus-in still reaches the control.
        return false;
    }
};

}  // namespace

void SetImeMode(QWidget* control, ImeMode mode)
{
    // Created once with no parent and never deleted; every control with a mode shares it.
    static ImeModeFilter* filter = new ImeModeFilter;
    if (!control->property(kProperty).isValid()) control->installEventFilter(filter);
    control->setProperty(kProperty, int(mode));
}

ImeMode GetImeMode(const QWidget* control)
{
    const QVariant v = control->property(kProperty);
    // A control that never had a mode reports NoPreference; the mode is stored as an int.
    return v.isValid() ? ImeMode(v.toInt()) : ImeMode::NoPreference;
}

QVariant ImeLineEdit::inputMethodQuery(Qt::InputMethodQuery query) const
{
    // Only the ImEnabled query under the closed mode is overridden; every other query goes to
    // QLineEdit.
    if (query == Qt::ImEnabled && GetImeMode(this) == ImeMode::Closed) return false;
    return QLineEdit::inputMethodQuery(query);
}

}  // namespace quendaris
