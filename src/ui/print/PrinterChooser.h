#pragma once
// Choosing the printer before printing. The window asks through this seam so
// that tests can confirm (with a printer of their own) or cancel without a
// dialog on the screen.
#include <memory>

class QPrinter;
class QWidget;

namespace quendaris {

class PrinterChooser {
public:
    virtual ~PrinterChooser() = default;
    // The printer as the user set it up, or nothing when the user cancelled.
    virtual QPrinter* Choose(QWidget* parent) = 0;
};

// The standard print dialog (printing to a PDF file among its choices). It
// keeps one printer for the run, so the next print starts from the last choice.
class PrintDialogChooser : public PrinterChooser {
public:
    PrintDialogChooser();
    ~PrintDialogChooser() override;
    QPrinter* Choose(QWidget* parent) override;

private:
    std::unique_ptr<QPrinter> printer_;
};

}  // namespace quendaris
