#include "ui/greeting/TMsgForm.h"

#include "ui/shell/Program.h"
#include "ui/shell/QtText.h"

namespace quendaris {

TMsgForm::TMsgForm(Program& program) : QDialog(nullptr), program_(program)
{
    setWindowTitle(Qu("あなたにメッセージ"));
    setModal(true);
}

void TMsgForm::ShowGreeting(int tone)
{
    // FIXME: the greeting texts and biorhythm marks are not in yet; nothing is shown.
    (void)tone;
    (void)program_;
}

}  // namespace quendaris
