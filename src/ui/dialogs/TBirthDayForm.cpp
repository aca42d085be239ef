#include "ui/dialogs/TBirthDayForm.h"

#include "ui/shell/Program.h"
#include "ui/shell/QtText.h"

namespace quendaris {

TBirthDayForm::TBirthDayForm(Program& program) : QDialog(nullptr), program_(program)
{
    setWindowTitle(Qu("誕生日の入力"));
    setModal(true);
}

}  // namespace quendaris
