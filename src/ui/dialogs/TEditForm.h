#pragma once
// The history viewer dialog: which program opens the history file.
#include <QDialog>

namespace quendaris {

class Program;

class TEditForm : public QDialog {
    Q_OBJECT
public:
    explicit TEditForm(Program& program);

private:
    Program& program_;
};

}  // namespace quendaris
