#pragma once
// Plain text lines on a printer, as a line printer would put them: each line
// at the left edge of the printable area under the one before, a new page when
// the page is full, a line wider than the page continued on the next printed
// line. The face is the fixed-pitch Japanese one in which a full-width
// character is exactly two half-width ones wide, so columns of bytes line up.
#include <QFont>
#include <QPainter>
#include <QString>
#include <optional>
#include <string>
#include <vector>

class QPrinter;

namespace quendaris {

// "ＭＳ ゴシック" 10 points, with the IPA face it stands for as a fallback
// when the name is not mapped.
QFont PrintFont();

class PrinterTextOutput {
public:
    explicit PrinterTextOutput(QPrinter& printer);
    ~PrinterTextOutput();  // ends a document still open
    PrinterTextOutput(const PrinterTextOutput&) = delete;
    PrinterTextOutput& operator=(const PrinterTextOutput&) = delete;

    // Starts the document. Each call returns the error text when it fails.
    std::optional<std::string> Open(const QString& documentName);
    std::optional<std::string> WriteLine(const QString& line);
    // Ends the document and hands it to the printer.
    std::optional<std::string> Close();

    // The pieces a line is printed in: as many characters as fit the width each.
    std::vector<QString> Pieces(const QString& line) const;

private:
    std::string FailureText() const;

    QPrinter& printer_;
    QPainter painter_;
    qreal width_ = 0, height_ = 0, lineHeight_ = 0, ascent_ = 0;
    qreal y_ = 0;  // top of the next line on this page
};

// Prints CP932 lines as one document. On a failure the document ends with
// what was written so far; the result is then the failure's text.
std::optional<std::string> PrintTextLines(QPrinter& printer, const std::vector<std::string>& cp932Lines,
                                          const QString& documentName);

}  // namespace quendaris
