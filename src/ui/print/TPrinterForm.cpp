#include "ui/print/TPrinterForm.h"

#include "ui/shell/Program.h"
#include "ui/shell/QtText.h"

namespace quendaris {

TPrinterForm::TPrinterForm(Program& program) : QDialog(nullptr), program_(program)
{
    setWindowTitle(Qu("スケジュール印刷の設定"));
    setModal(true);
}

}  // namespace quendaris
