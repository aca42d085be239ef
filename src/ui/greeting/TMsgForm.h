#pragma once
// The message window: greets the user at the first activation.
#include <QDialog>

namespace quendaris {

class Program;

class TMsgForm : public QDialog {
    Q_OBJECT
public:
    explicit TMsgForm(Program& program);

    // Shows the greeting in tone 0 (friendly), 1 (normal) or 2 (businesslike); other values show none.
    void ShowGreeting(int tone);

private:
    Program& program_;
};

}  // namespace quendaris
