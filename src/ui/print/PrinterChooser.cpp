#include "ui/print/PrinterChooser.h"

#include <QPrintDialog>
#include <QPrinter>

namespace quendaris {

PrintDialogChooser::PrintDialogChooser() = default;
PrintDialogChooser::~PrintDialogChooser() = default;

QPrinter* PrintDialogChooser::Choose(QWidget* parent)
{
    // Made on first use: asking the print system for its printers takes time.
    if (!printer_) printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    QPrintDialog dialog(printer_.get(), parent);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    return dialog.exec() == QDialog::Accepted ? printer_.get() : nullptr;
}

}  // namespace quendaris
