#pragma once
// The hidden-entries dialog: lists the hidden lines as stored and takes the
// user to the setup window with the chosen one highlighted.
#include <QDialog>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <string>
#include <vector>

namespace quendaris {

class Program;
class LinesModel;

class THideSchForm : public QDialog {
    Q_OBJECT
public:
    explicit THideSchForm(Program& program);

    // HideListBox gets exactly these lines (emptied first, nothing selected).
    void SetLines(std::vector<std::string> lines);
    const std::vector<std::string>& Lines() const { return lines_; }

    void OkButtonClick();
    // The jump: closes, opens the setup window on its registration page and
    // highlights the chosen line there without loading it.
    void RlsButtonClick();
    void HideListBoxDblClick();

    QListView* HideListBox;
    QPushButton* RlsButton;
    QPushButton* OkButton;
    QLabel* Label1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Program& program_;
    LinesModel* model_ = nullptr;
    std::vector<std::string> lines_;
};

}  // namespace quendaris
