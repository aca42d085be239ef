#pragma once
// The hidden-entries dialog: lists the hidden lines as stored and takes the
// user to the setup window with the chosen one highlighted.
#include <QDialog>
#include <QLabel>
#include <QTreeView>
#include <QPushButton>
#include <string>
#include <vector>

namespace quendaris {

class Program;
class EntryListModel;
class EntrySearchBar;

class THideSchForm : public QDialog {
    Q_OBJECT
public:
    explicit THideSchForm(Program& program);

    // HideListBox gets exactly these lines, in words or as stored as RAWLIST
    // says, the filter emptied and the first line chosen.
    void SetLines(std::vector<std::string> lines);
    const std::vector<std::string>& Lines() const { return lines_; }

    void OkButtonClick();
    // The jump: closes, opens the setup window on its registration page and
    // highlights the chosen line there without loading it.
    void RlsButtonClick();
    void HideListBoxDblClick();

    EntrySearchBar* SearchBar;  // narrows HideListBox
    QTreeView* HideListBox;
    QPushButton* RlsButton;
    QPushButton* OkButton;
    QLabel* Label1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Program& program_;
    EntryListModel* model_ = nullptr;
    std::vector<std::string> lines_;
};

}  // namespace quendaris
