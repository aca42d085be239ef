#pragma once
// The print settings window.
#include <QDialog>

namespace quendaris {

class Program;

class TPrinterForm : public QDialog {
    Q_OBJECT
public:
    explicit TPrinterForm(Program& program);

private:
    Program& program_;
};

}  // namespace quendaris
