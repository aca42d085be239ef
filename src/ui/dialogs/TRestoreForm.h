#pragma once
// Bringing deleted entries back: the lines of the history file newest first,
// narrowed by a typed text; the chosen line is added to the schedule with the
// setup window's checks. The dialog stays open for the next one.
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTreeView>
#include <QPushButton>
#include <vector>

#include "core/setup/Restore.h"
#include "ui/shell/Accessibility.h"

namespace quendaris {

class Program;
class EntryListModel;
class EntrySearchBar;

class TRestoreForm : public QDialog {
    Q_OBJECT
public:
    explicit TRestoreForm(Program& program);

    // Reads the history afresh and shows the dialog modally; a history that
    // cannot be read is reported in the error box instead.
    void Open();
    // Reads the history into the list, the filter emptied and the newest
    // line chosen. False (the error shown) when it cannot be read.
    bool LoadHistory();

    void FilterEditChange(const QString& text);
    // Restores the chosen line; Enter in the filter box or the list and a
    // double click on a line do the same.
    void RestoreButtonClick();
    void CloseButtonClick();

    EntrySearchBar* SearchBar;  // the filter box and the count of the lines it leaves
    QLabel* FilterLabel;        // SearchBar's label and box
    QLineEdit* FilterEdit;
    QLabel* ListLabel;
    QTreeView* RestoreListBox;
    StatusLine* StatusLabel;  // why the list is empty, or what a restore did (announced)
    QPushButton* RestoreButton;
    QPushButton* CloseButton;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowLines();  // the lines passing the filter, the first one chosen
    int ChosenRow() const;
    void ChoiceChanged();

    Program& program_;
    EntryListModel* model_ = nullptr;
    HistoryEntries history_;
};

}  // namespace quendaris
