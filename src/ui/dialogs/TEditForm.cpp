#include "ui/dialogs/TEditForm.h"

#include "ui/shell/Program.h"
#include "ui/shell/QtText.h"

namespace quendaris {

TEditForm::TEditForm(Program& program) : QDialog(nullptr), program_(program)
{
    setWindowTitle(Qu("過去データ閲覧用エディタの登録"));
    setModal(true);
}

}  // namespace quendaris
