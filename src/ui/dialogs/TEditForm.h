#pragma once
// The history viewer dialog: which program opens the history file (VIEWEDT).
#include <QDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <functional>
#include <optional>

namespace quendaris {

class Program;

class TEditForm : public QDialog {
    Q_OBJECT
public:
    explicit TEditForm(Program& program);  // runs FormCreate

    // Event handlers, public so that tests can drive them as the user would.
    void EditButtonClick();
    void SaveButtonClick();
    void CansButtonClick();

    QLineEdit* EditEdit;
    QPushButton* EditButton;
    QPushButton* SaveButton;
    QPushButton* CansButton;

    // The file dialog of "参照(&B)", replaced by the tests: the chosen program's
    // full path, nothing when cancelled. Gets the folder to start in.
    std::function<std::optional<QString>(QWidget*, const QString&)> chooseProgram;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void FormCreate();

    Program& program_;
};

// What the program file dialog lists: folders, and files that can be run.
bool IsProgramEntry(const QFileInfo& info);

// The program file dialog, titled "過去データ閲覧用のエディタを選択する".
std::optional<QString> ChooseProgramFile(QWidget* parent, const QString& startFolder);

}  // namespace quendaris
