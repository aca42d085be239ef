#pragma once
// Driving windows with the keyboard alone in the window tests: keys go to
// whatever has the focus, as they do for a user.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QListView>
#include <QtTest>

#include "TestSupport.h"
#include "ui/mainwin/TMainForm.h"
#include "ui/setup/TSetUpForm.h"

namespace quendaris::testing {

// Shows the window and waits until it has the keyboard.
inline bool Activate(QWidget* window)
{
    window->show();
    window->raise();
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

// The control the focus is on: an editable box's inner line counts as the box.
inline QWidget* Focused()
{
    QWidget* w = QApplication::focusWidget();
    if (w && qobject_cast<QComboBox*>(w->parentWidget())) return w->parentWidget();
    return w;
}

inline void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), modifiers);
    QCoreApplication::processEvents();
}

inline void PressTimes(int key, int times, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    for (int i = 0; i < times; ++i) Press(key, modifiers);
}

// What a control is called in a failure message.
inline QString Describe(const QWidget* w)
{
    if (!w) return QStringLiteral("<nothing>");
    if (const auto* b = qobject_cast<const QAbstractButton*>(w); b && !b->text().isEmpty()) return b->text();
    if (!w->objectName().isEmpty()) return w->objectName();
    return QString::fromLatin1(w->metaObject()->className());
}

inline QStringList Describe(const QList<QWidget*>& widgets)
{
    QStringList out;
    for (const QWidget* w : widgets) out << Describe(w);
    return out;
}

// The row of the list's chosen line, or -1.
inline int ChosenRow(QAbstractItemView* list)
{
    const QModelIndexList rows = list->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

// The controls Tab visits from the focus until it comes back to where it started.
inline QList<QWidget*> TabRound(Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QList<QWidget*> visited;
    QWidget* const start = Focused();
    for (int i = 0; i < 100; ++i) {
        Press(Qt::Key_Tab, modifiers);
        QWidget* now = Focused();
        if (now == start || visited.contains(now)) break;
        visited << now;
    }
    return visited;
}

// The program started on 8 May 2024 in the fixture's folder, the main
// window's view built and the setup window's first page shown with the keyboard.
struct SetupPageStarted {
    explicit SetupPageStarted(const FolderFixture& folder) : t(folder, std::chrono::year{2024} / 5 / 8)
    {
        main = t.program.mainForm;
        s = t.program.SetUpForm();
        main->FormActivate();
        s->ShowPage(0);
        ok = Activate(s);
    }
    ~SetupPageStarted() { s->hide(); }
    TestProgram t;
    TMainForm* main;
    TSetUpForm* s;
    bool ok = false;
};

}  // namespace quendaris::testing
