#include "ui/dialogs/TListForm.h"

#include "ui/shell/Program.h"
#include "ui/shell/QtText.h"

namespace quendaris {

TListForm::TListForm(Program& program) : QDialog(nullptr), program_(program)
{
    setWindowTitle(Qu("過ぎた予定の処理は？"));
    setModal(true);
}

}  // namespace quendaris
