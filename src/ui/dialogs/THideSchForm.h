#pragma once
// The hidden-entries dialog.
#include <QDialog>

namespace quendaris {

class Program;

class THideSchForm : public QDialog {
    Q_OBJECT
public:
    explicit THideSchForm(Program& program);

private:
    Program& program_;
};

}  // namespace quendaris
