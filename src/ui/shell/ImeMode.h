#pragma once
// The input-method mode of a text control: open, closed or no preference.
// Like the platform it replaces, the mode takes effect the next time the
// control receives the focus. Qt has no "switch the input method on", so
// open only allows it; closed turns it off for the control.
#include <QLineEdit>
#include <QWidget>

namespace quendaris {

enum class ImeMode { NoPreference, Open, Closed };

void SetImeMode(QWidget* control, ImeMode mode);
ImeMode GetImeMode(const QWidget* control);

// A line edit whose closed mode really closes the input method: a plain
// QLineEdit keeps telling the input method it wants it, whatever its
// attribute says.
class ImeLineEdit : public QLineEdit {
public:
    using QLineEdit::QLineEdit;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
};

}  // namespace quendaris
