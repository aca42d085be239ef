#pragma once
// The past-entries window: asks what to do with one-off entries whose day has gone.
#include <QDialog>

namespace quendaris {

class Program;

class TListForm : public QDialog {
    Q_OBJECT
public:
    explicit TListForm(Program& program);

private:
    Program& program_;
};

}  // namespace quendaris
