#include "ui/shell/Accessibility.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>
#include <QLineEdit>

namespace quendaris {
namespace {

// A drop-down as Qt presents one (its popup list and, when it takes typed
// text, its box as children; opening and closing as its action), except that
// its name is the accessible name it was given and its value is the item.
class NamedComboAccessible : public QAccessibleWidget {
public:
    explicit NamedComboAccessible(QComboBox* box) : QAccessibleWidget(box, QAccessible::ComboBox) {}

    QComboBox* Box() const { return static_cast<QComboBox*>(object()); }

    int childCount() const override { return Box()->isEditable() ? 2 : 1; }
    QAccessibleInterface* child(int index) const override
    {
        if (index == 0) return QAccessible::queryAccessibleInterface(Box()->view());
        if (index == 1 && Box()->isEditable()) return QAccessible::queryAccessibleInterface(Box()->lineEdit());
        return nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (!child) return -1;
        if (child->object() == Box()->view()) return 0;
        if (Box()->isEditable() && child->object() == Box()->lineEdit()) return 1;
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        if (!Box()->isEditable()) return nullptr;
        const QRect box(Box()->lineEdit()->mapToGlobal(QPoint(0, 0)), Box()->lineEdit()->size());
        return box.contains(x, y) ? child(1) : nullptr;
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value) return Box()->isEditable() ? Box()->lineEdit()->text() : Box()->currentText();
        if (t == QAccessible::Name && Box()->accessibleName().isEmpty()) return text(QAccessible::Value);
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.expandable = true;
        s.expanded = Box()->view()->isVisible();
        s.editable = Box()->isEditable();
        return s;
    }

    QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }
    void doAction(const QString& action) override
    {
        if (action != showMenuAction() && action != pressAction()) return;
        if (Box()->view()->isVisible())
            Box()->hidePopup();
        else
            Box()->showPopup();
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }
};

// A status line as a listener meets it: a notification named by its text.
class StatusLineAccessible : public QAccessibleWidget {
public:
    explicit StatusLineAccessible(StatusLine* line) : QAccessibleWidget(line, QAccessible::Notification) {}
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name) return static_cast<StatusLine*>(object())->text();
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface* Answer(const QString& className, QObject* object)
{
    if (!object || !object->isWidgetType()) return nullptr;
    // Qt asks once per class on the way up the object's classes; answer for
    // its own class only, so Qt's answers for the base classes stay untouched.
    const QMetaObject* type = object->metaObject();
    if (className != QLatin1String(type->className())) return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (type == &NamedComboBox::staticMetaObject) return new NamedComboAccessible(static_cast<QComboBox*>(widget));
    if (type == &StatusLine::staticMetaObject) return new StatusLineAccessible(static_cast<StatusLine*>(widget));
    // The main and setup windows are plain widgets of ours, which Qt reads as a
    // mere area ("filler"): a screen reader would not announce them as windows.
    // Qt's own classes (a dialog made without a class of its own) keep Qt's answer.
    const bool ours = QByteArray(type->className()).startsWith("quendaris::");
    if (ours && widget->isWindow() && type->superClass() == &QWidget::staticMetaObject) return new QAccessibleWidget(widget, QAccessible::Window);
    return nullptr;
}

// A caption as a listener hears it: "フォント(&F)" reads "フォント(F)", as Qt reads buttons.
QString WithoutMnemonic(QString caption)
{
    for (qsizetype i = 0; i < caption.size(); ++i)
        if (caption[i] == QLatin1Char('&')) caption.remove(i, 1);  // "&&" keeps one "&"
    return caption;
}

}  // namespace

void InstallAccessibility()
{
    static bool installed = false;
    if (installed) return;
    installed = true;
    QAccessible::installFactory(Answer);
}

NamedComboBox::NamedComboBox(const QString& accessibleName, QWidget* parent) : QComboBox(parent)
{
    InstallAccessibility();
    setAccessibleName(accessibleName);
}

StatusLine::StatusLine(QWidget* parent) : QLabel(parent)
{
    InstallAccessibility();
    setTextFormat(Qt::PlainText);
}

void StatusLine::Tell(const QString& text)
{
    setText(text);
    if (text.isEmpty()) return;
    // A notification coming into view is what a screen reader speaks at once.
    QAccessibleEvent renamed(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&renamed);
    QAccessibleEvent hidden(this, QAccessible::ObjectHide);
    QAccessible::updateAccessibility(&hidden);
    QAccessibleEvent shown(this, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}

void NameListsByTheirLabels(QWidget* dialog)
{
    const auto labelOf = [dialog](const QWidget* w) {
        for (QLabel* label : dialog->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
            if (label->buddy() == w) return WithoutMnemonic(label->text());
        return QString();
    };
    // Each list comes right after the box that shows its choice; the label
    // points at the one or the other.
    QLineEdit* box = nullptr;
    for (QObject* child : dialog->children()) {
        if (auto* edit = qobject_cast<QLineEdit*>(child)) box = edit;
        auto* list = qobject_cast<QAbstractItemView*>(child);
        if (!list || !list->accessibleName().isEmpty()) continue;
        QString name = labelOf(list);
        if (name.isEmpty() && box) name = labelOf(box);
        if (name.isEmpty()) continue;
        list->setAccessibleName(name);
        if (box && box->accessibleName().isEmpty() && labelOf(box).isEmpty()) box->setAccessibleName(name);
        box = nullptr;
    }
}

void SetName(QWidget* widget, const QString& text)
{
    if (widget->accessibleName() != text) widget->setAccessibleName(text);
}

void SetDescription(QWidget* widget, const QString& text)
{
    if (widget->accessibleDescription() != text) widget->setAccessibleDescription(text);
}

}  // namespace quendaris
