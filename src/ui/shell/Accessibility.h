#pragma once
// What a screen reader is told about the windows, where Qt's own answer
// would leave a listener guessing: drop-downs named by what they choose,
// plain top-level widgets read as windows, the lists of Qt's font chooser
// named by their labels.
#include <QComboBox>
#include <QLabel>
#include <QString>

class QWidget;

namespace quendaris {

// Registers the answers below with Qt's accessibility; once is enough, and
// it must come before a window is shown. Later calls do nothing.
void InstallAccessibility();

// A drop-down whose screen-reader name is what it chooses ("今日の少女").
// Qt on Linux names every drop-down by the item it shows, so two pickers
// holding "Ｃ" would both be read as "Ｃ"; here the item is its value.
class NamedComboBox : public QComboBox {
    Q_OBJECT
public:
    NamedComboBox(const QString& accessibleName, QWidget* parent);
};

// A line of a window that tells the result of what the user just did
// ("予定に戻しました：…"). Drawn like a label, and read by a screen reader as a
// notification each time it is given a new text, so the listener hears the
// result without going looking for it.
class StatusLine : public QLabel {
    Q_OBJECT
public:
    explicit StatusLine(QWidget* parent);
    // Shows the text; a text that is not empty is announced.
    void Tell(const QString& text);
};

// Names each list of `dialog` that a label points at after that label, and
// the read-only box that stands in for the list (Qt's font chooser labels
// its lists, which Qt's accessibility does not pass on).
void NameListsByTheirLabels(QWidget* dialog);

// Change a name or description only when it says something new, so a
// listener is not told of a change that is none (the blinking ticks twice a
// second, the views are rebuilt after every change).
void SetName(QWidget* widget, const QString& text);
void SetDescription(QWidget* widget, const QString& text);

}  // namespace quendaris
