#pragma once
// The past-entries window: asks what to do with one-off entries whose day has gone.
#include <QDialog>
#include <QLabel>
#include <QTreeView>
#include <QToolButton>
#include <string>
#include <vector>

#include "core/mainwin/PastEntries.h"

namespace quendaris {

class Program;
class EntryListModel;

class TListForm : public QDialog {
    Q_OBJECT
public:
    explicit TListForm(Program& program);

    // Shows the question modally, centred on the screen, with the past lines
    // in words (or as stored, as RAWLIST says); returns the button chosen. Closing the window any other way
    // (title bar, Esc) counts as going back to the program.
    PastEntriesChoice Ask(const std::vector<std::string>& lines, const std::string& question);

    void DelSpeedButtonClick();
    void NoSpeedButtonClick();
    void CansSpeedButtonClick();
    // Empties LastListBox; runs however the window closes.
    void FormClose();

    // The lines LastListBox shows.
    const std::vector<std::string>& Lines() const { return lines_; }

    QTreeView* LastListBox;
    QLabel* WarnPanel;
    QToolButton* DelSpeedButton;
    QToolButton* NoSpeedButton;
    QToolButton* CansSpeedButton;

public slots:
    void done(int result) override;

private:
    void Choose(PastEntriesChoice choice);

    Program& program_;
    EntryListModel* model_ = nullptr;
    std::vector<std::string> lines_;
    PastEntriesChoice choice_ = PastEntriesChoice::Back;
};

}  // namespace quendaris
