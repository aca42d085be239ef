// The main window's print button: today's schedule on the chosen printer.
#include <QApplication>

#include "core/common/Sjis.h"
#include "core/print/Printout.h"
#include "ui/mainwin/TMainForm.h"
#include "ui/print/PrinterChooser.h"
#include "ui/print/PrinterTextOutput.h"
#include "ui/shell/Program.h"
#include "ui/shell/QtText.h"

namespace quendaris {

void TMainForm::PrintSpeedButtonClick()
{
    QPrinter* printer = program_.printerChooser->Choose(this);
    if (!printer) return;

    // Always today's view, freshly built, whichever view was shown.
    TodayButtonClick();
    if (auto nothing = NothingToPrint(rows_)) {
        program_.dialogs.Inform(*nothing);
        return;
    }

    // The heading carries the clock's date now, even past midnight of the start-up day.
    MessageList messages;
    const auto lines = BuildPrintout(rows_, program_.state.settings, DateOf(program_.clock.Now()), messages);
    for (const auto& m : messages.messages) program_.dialogs.Inform(m);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto error = PrintTextLines(*printer, lines, Qu("今日の予定"));
    QApplication::restoreOverrideCursor();
    if (error) program_.dialogs.Error(*error);
}

}  // namespace quendaris
