#pragma once
// The birthday dialog.
#include <QDialog>

namespace quendaris {

class Program;

class TBirthDayForm : public QDialog {
    Q_OBJECT
public:
    explicit TBirthDayForm(Program& program);

private:
    Program& program_;
};

}  // namespace quendaris
