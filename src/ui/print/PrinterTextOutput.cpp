/*
 * Prints text lines on a QPrinter through a QPainter in a fixed-pitch face. Open begins the
 * painter and records the page's width, height, line spacing and ascent in device units. WriteLine
 * splits each line into pieces no wider than the page and draws them from the top down, starting a
 * new page when the next piece would pass the bottom. Close ends the painter and reports a printer
 * error. PrintTextLines runs these in that order and closes early when a line fails.
 */
#include "ui/print/PrinterTextOutput.h"

#include <QFontMetricsF>
#include <QPrinter>

#include "ui/shell/QtText.h"

namespace quendaris {

QFont PrintFont()
{
    QFont font(Qu("ＭＳ ゴシック"), 10);
    font.setFamilies({Qu("ＭＳ ゴシック"), QStringLiteral("IPAGothic")});
    font.setStyleHint(QFont::TypeWriter);
    // Glyphs at their design widths, so that a column is the same width on every line.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(false);
    return font;
}

PrinterTextOutput::PrinterTextOutput(QPrinter& printer) : printer_(printer) {}

PrinterTextOutput::~PrinterTextOutput()
{
    if (painter_.isActive()) painter_.end();
}

std::string PrinterTextOutput::FailureText() const
{
    // A print to a file names the file; otherwise the printer is named.
    const QString target = printer_.outputFileName().isEmpty() ? printer_.printerName() : printer_.outputFileName();
    return (target + Qu(" に印刷できません")).toStdString();
}

std::optional<std::string> PrinterTextOutput::Open(const QString& documentName)
{
    printer_.setDocName(documentName);
    if (!painter_.begin(&printer_)) return FailureText();
    painter_.setFont(PrintFont());
    // The metrics come from the painter on the printer, so all sizes are in printer device units,
    // not screen pixels.
    const QFontMetricsF metrics = painter_.fontMetrics();
    lineHeight_ = metrics.lineSpacing();
    ascent_ = metrics.ascent();
    width_ = painter_.device()->width();
    height_ = painter_.device()->height();
    y_ = 0;
    return std::nullopt;
}

// Filling is greedy, and a piece is never empty, so a character wider than the page still goes
// alone. With a width of 100 and advances of 40, "abc" gives "ab" (80) and then "c". An empty line
// gives one empty piece, so WriteLine still leaves a blank line.
std::vector<QString> PrinterTextOutput::Pieces(const QString& line) const
{
    const QFontMetricsF metrics(painter_.font(), painter_.device());
    std::vector<QString> pieces;
    QString piece;
    qreal used = 0;
    for (const QChar c : line) {
        const qreal advance = metrics.horizontalAdvance(c);
        if (!piece.isEmpty() && used + advance > width_) {
            pieces.push_back(piece);
            piece.clear();
            used = 0;
        }
        piece += c;
        used += advance;
    }
    pieces.push_back(piece);
    return pieces;
}

std::optional<std::string> PrinterTextOutput::WriteLine(const QString& line)
{
    for (const QString& piece : Pieces(line)) {
        // The y_ > 0 test makes the first piece of a page always print, so a line taller than the
        // page cannot start new pages forever.
        if (y_ > 0 && y_ + lineHeight_ > height_) {
            if (!printer_.newPage()) return FailureText();
            y_ = 0;
        }
        // drawText places the baseline, so the top of the line plus the ascent.
        if (!piece.isEmpty()) painter_.drawText(QPointF(0, y_ + ascent_), piece);
        y_ += lineHeight_;
    }
    return std::nullopt;
}

std::optional<std::string> PrinterTextOutput::Close()
{
    // Nothing to end, as after a failed Open.
    if (!painter_.isActive()) return std::nullopt;
    if (!painter_.end() || printer_.printerState() == QPrinter::Error) return FailureText();
    return std::nullopt;
}

std::optional<std::string> PrintTextLines(QPrinter& printer, const std::vector<std::string>& cp932Lines, const QString& documentName)
{
    PrinterTextOutput out(printer);
    if (auto error = out.Open(documentName)) return error;
    for (const auto& line : cp932Lines) {
        if (auto error = out.WriteLine(Qs(line))) {
            // Closing hands over the pages written so far; the close result is dropped in favour
            // of the write error.
            out.Close();
            return error;
        }
    }
    return out.Close();
}

}  // namespace quendaris
