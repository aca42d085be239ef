#include "ui/dialogs/THideSchForm.h"

#include "ui/shell/Program.h"
#include "ui/shell/QtText.h"

namespace quendaris {

THideSchForm::THideSchForm(Program& program) : QDialog(nullptr), program_(program)
{
    setWindowTitle(Qu("現在、隠されている予定の一覧です"));
    setModal(true);
}

}  // namespace quendaris
