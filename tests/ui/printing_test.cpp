// The print button and the printer text output, printing to PDF files that
// poppler's pdftotext reads back.
#include <QPrinter>
#include <QProcess>
#include <QtTest>

#include "TestSupport.h"
#include "core/print/Printout.h"
#include "ui/mainwin/TMainForm.h"
#include "ui/print/PrinterChooser.h"
#include "ui/print/PrinterTextOutput.h"
#include "ui/shell/Fonts.h"
#include "ui/shell/QtText.h"

using namespace quendaris;
using namespace quendaris::testing;
using namespace std::chrono;

namespace {

// A printer that can no longer start a page, as when the spooler gives up.
class NoNewPagePrinter : public QPrinter {
public:
    // HighResolution is the same mode PdfChooser's default printer uses.
    NoNewPagePrinter() : QPrinter(QPrinter::HighResolution) {}
    // Refusing every new page lets the first page be drawn but makes any second page fail.
    bool newPage() override { return false; }
};

// Confirms with a PDF printer of its own, or cancels.
class PdfChooser : public PrinterChooser {
public:
    // Whichever printer is used, the one passed in or a new HighResolution one, is set to write an
    // A4 PDF to the given file.
    PdfChooser(const QString& file, bool confirm, std::unique_ptr<QPrinter> printer = nullptr)
        : confirm_(confirm), printer_(printer ? std::move(printer) : std::make_unique<QPrinter>(QPrinter::HighResolution))
    {
        printer_->setOutputFormat(QPrinter::PdfFormat);
        printer_->setOutputFileName(file);
        printer_->setPageSize(QPageSize(QPageSize::A4));
    }
    // Counts each call. It returns the owned printer when confirming, and nullptr otherwise, which
    // the program sees as a cancelled dialog. The chooser keeps ownership of the printer.
    QPrinter* Choose(QWidget*) override
    {
        ++asked;
        return confirm_ ? printer_.get() : nullptr;
    }
    int asked = 0;

private:
    bool confirm_;
    std::unique_ptr<QPrinter> printer_;
};

// Waits up to 30 seconds. On a timeout or a non-zero exit it returns a bracketed message naming
// the tool, so later comparisons show what went wrong.
QString RunTool(const QString& tool, const QStringList& args)
{
    QProcess p;
    p.start(tool, args);
    if (!p.waitForFinished(30000) || p.exitCode() != 0) return QStringLiteral("(%1 failed: %2)").arg(tool, p.errorString());
    return QString::fromUtf8(p.readAllStandardOutput());
}

// "-layout" keeps words roughly in their columns, and "-" sends the text to stdout. Splitting on
// '\n' keeps empty lines, so offsets like heading + 2 count blank lines too.
QStringList PdfLines(const QString& pdf) { return RunTool("pdftotext", {"-layout", pdf, "-"}).split('\n'); }

// Reads the "Pages:" count from pdfinfo. Failure text has no such line, so it gives -1.
int PdfPages(const QString& pdf)
{
    const QString info = RunTool("pdfinfo", {pdf});
    const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// Gives the index of each digit character so two lines' columns can be compared; for example "0 1"
// gives [0, 2].
QList<int> DigitColumns(const QString& line)
{
    QList<int> cols;
    for (int i = 0; i < line.size(); ++i)
        if (line[i].isDigit()) cols << i;
    return cols;
}

}  // namespace

class PrintingTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        InstallFontSubstitutions();
        QVERIFY(InstallJapaneseTexts());
        // Stops the whole case early if pdftotext is not on the PATH, instead of failing each test
        // with tool errors.
        QVERIFY2(!QStandardPaths::findExecutable("pdftotext").isEmpty(), "poppler-utils is needed (scripts/install-deps.sh)");
    }

    void cancellingTheDialogChangesNothing()
    {
        FolderFixture folder;
        folder.WriteLines("Quendari.dat", {"24/05/08 00 1 歯医者", "24/05/09 00 1 会議"});
        TestProgram t(folder, 2024y / 5 / 8);
        TMainForm* f = t.program.mainForm;
        f->FormActivate();
        f->WeekButtonClick();
        QVERIFY(f->PrintSpeedButton->isEnabled());
        const QString pdf = QString::fromStdString(folder.Path() + "out.pdf");
        // The raw pointer is kept so the test can still read asked after reset hands ownership to
        // the program.
        auto* chooser = new PdfChooser(pdf, false);
        t.program.printerChooser.reset(chooser);
        // Clearing the startup messages means only messages from printing are counted.
        t.dialogs.informs.clear();

        f->PrintSpeedButton->click();
        QCOMPARE(chooser->asked, 1);
        // TodayButton is disabled while today's view is shown, so being enabled means the week
        // view stayed.
        QVERIFY(f->TodayButton->isEnabled());  // still the week view
        QVERIFY(t.dialogs.informs.empty());
        QVERIFY(!QFile::exists(pdf));
    }

    // The week has a line on 10 May, so printing is allowed. Printing first switches to today's
    // view, finds no rows, disables the button, tells the user, and never creates the PDF.
    void nothingTodaySwitchesToTodayAndPrintsNothing()
    {
        FolderFixture folder;
        folder.WriteLines("Quendari.dat", {"24/05/10 00 1 あさって"});
        folder.WriteLines("Quendari.ini", {"[INIT]", "ONEVENT=1"});
        TestProgram t(folder, 2024y / 5 / 8);
        TMainForm* f = t.program.mainForm;
        f->FormActivate();
        f->WeekButtonClick();
        QVERIFY(f->PrintSpeedButton->isEnabled());  // the week has a line
        const QString pdf = QString::fromStdString(folder.Path() + "out.pdf");
        t.program.printerChooser = std::make_unique<PdfChooser>(pdf, true);
        t.dialogs.informs.clear();

        f->PrintSpeedButtonClick();
        QVERIFY(!f->TodayButton->isEnabled());
        QVERIFY(f->Rows().empty());
        QVERIFY(!f->PrintSpeedButton->isEnabled());
        QCOMPARE(t.dialogs.informs, std::vector<std::string>{"今日は予定がありません"});
        QCOMPARE(f->DateLabel->text(), Qu("今日（２０２４年５月８日 水曜日）の予定です"));
        QVERIFY(!QFile::exists(pdf));
    }

    void printsTodaysViewWithTheTimeChartInColumns()
    {
        FolderFixture folder;
        folder.WriteLines("Quendari.dat", {"24/05/08 00 1 歯医者", "24/05/10 02 1 会議"});
        folder.WriteLines("Quendari.ini", {"[INIT]", "ONEVENT=1"});
        TestProgram t(folder, 2024y / 5 / 8);
        TMainForm* f = t.program.mainForm;
        f->FormActivate();
        f->WeekButtonClick();
        const QString pdf = QString::fromStdString(folder.Path() + "out.pdf");
        t.program.printerChooser = std::make_unique<PdfChooser>(pdf, true);
        t.dialogs.informs.clear();

        f->PrintSpeedButtonClick();
        QVERIFY(t.dialogs.informs.empty());
        QVERIFY(t.dialogs.errors.empty());
        QVERIFY(!f->TodayButton->isEnabled());  // printing leaves today's view shown
        QCOMPARE(PdfPages(pdf), 1);

        const QStringList lines = PdfLines(pdf);
        // pdftotext does not keep the number of blanks between words; it keeps the words' order.
        const auto find = [&](const QString& text) {
            for (int i = 0; i < lines.size(); ++i)
                if (lines[i].simplified().contains(text)) return i;
            return -1;
        };
        const int heading = find(Qu("★★★ 今日の予定 （２０２４年５月８日 水曜日） by Quendaris32 Ver 1.40"));
        QVERIFY2(heading >= 0, qPrintable(lines.join('\n')));
        // One blank line follows the heading. The 10 May entry is printed with the 2-day gap from
        // 8 May.
        QCOMPARE(lines.value(heading + 2).simplified(), Qu("1-( ) 歯医者"));
        QCOMPARE(lines.value(heading + 3).simplified(), Qu("2-( ) [後 2日] 会議"));

        // Every hour's tens digit stands over its units digit, and the rule below spans them.
        const int tens = find(QStringLiteral("0 0 0 0 0 1 1 1 1 1 1 1 1 1 1 2"));
        QVERIFY2(tens >= 0, qPrintable(lines.join('\n')));
        const QList<int> tensColumns = DigitColumns(lines[tens]);
        const QList<int> unitsColumns = DigitColumns(lines.value(tens + 1));
        QCOMPARE(tensColumns.size(), 16);
        QCOMPARE(unitsColumns, tensColumns);
        const int rule = find(QStringLiteral("|---"));
        QVERIFY(rule > tens);
        // The rule's first and last '|' must line up with the first and last hour columns.
        QCOMPARE(lines[rule].indexOf('|'), tensColumns.first());
        QCOMPARE(lines[rule].lastIndexOf('|'), tensColumns.last());
        QVERIFY(find(Qu("メモ３．")) > rule);
    }

    // The test draws on a PDF printer in a temporary folder. A full-width kana must be exactly two
    // Latin columns and the half-width dot one column, which is what column-based layout relies
    // on.
    void theFaceGivesFullWidthTwoColumnsOnThePrinter()
    {
        QTemporaryDir dir;
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath("x.pdf"));
        QPainter painter(&printer);
        painter.setFont(PrintFont());
        const QFontMetricsF m = painter.fontMetrics();
        QCOMPARE(QFontInfo(painter.font()).family(), QStringLiteral("IPAGothic"));
        QCOMPARE(m.horizontalAdvance(Qu("あ")), 2 * m.horizontalAdvance(QLatin1Char('A')));
        QCOMPARE(m.horizontalAdvance(Qu("･")), m.horizontalAdvance(QLatin1Char('A')));
    }

    void fullPagesContinueAndLongLinesWrapAtTheLeftEdge()
    {
        QTemporaryDir dir;
        const QString pdf = dir.filePath("long.pdf");
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setPageSize(QPageSize(QPageSize::A4));

        PrinterTextOutput out(printer);
        // Open, WriteLine and Close return false on success, hence the negations.
        QVERIFY(!out.Open(QStringLiteral("test")));
        // A4 holds over a hundred columns but not two hundred.
        const QString wide = QString(150, 'A') + QString(50, 'B');
        // 200 columns split into two pieces, the first over 100 and both together equal to the
        // input. An empty string still gives one empty piece, so a blank line takes up a line.
        const std::vector<QString> pieces = out.Pieces(wide);
        QCOMPARE(int(pieces.size()), 2);
        QVERIFY(pieces[0].size() > 100);
        QCOMPARE(pieces[0] + pieces[1], wide);
        QCOMPARE(out.Pieces(QString()), std::vector<QString>{QString()});

        // 120 short lines plus the two wrapped pieces overflow onto exactly a second page.
        for (int i = 1; i <= 120; ++i) QVERIFY(!out.WriteLine(QStringLiteral("line %1").arg(i)));
        QVERIFY(!out.WriteLine(wide));
        QVERIFY(!out.Close());

        QCOMPARE(PdfPages(pdf), 2);
        const QStringList lines = PdfLines(pdf);
        const int last = lines.indexOf(QRegularExpression(QStringLiteral("^line 120$")));
        QVERIFY2(last >= 0, qPrintable(lines.join('\n')));
        QCOMPARE(lines.value(last + 1), pieces[0]);
        QCOMPARE(lines.value(last + 2), pieces[1]);  // from the left edge, as the first piece
    }

    void aFailureWhileWritingEndsTheDocumentAndIsShown()
    {
        FolderFixture folder;
        std::vector<std::string> entries;
        // 120 entries for today are more than one page holds, so printing needs a second page.
        for (int i = 0; i < 120; ++i) entries.push_back("24/05/08 00 1 entry" + std::to_string(1000 + i));
        folder.WriteLines("Quendari.dat", entries);
        TestProgram t(folder, 2024y / 5 / 8);
        TMainForm* f = t.program.mainForm;
        f->FormActivate();
        const QString pdf = QString::fromStdString(folder.Path() + "out.pdf");
        // The refusing printer makes the second page fail, and the error names the PDF file.
        t.program.printerChooser = std::make_unique<PdfChooser>(pdf, true, std::make_unique<NoNewPagePrinter>());

        f->PrintSpeedButtonClick();
        QCOMPARE(t.dialogs.errors, std::vector<std::string>{(pdf + Qu(" に印刷できません")).toStdString()});
        // The first page was written and the document ended there.
        QCOMPARE(PdfPages(pdf), 1);
        const QString text = PdfLines(pdf).join('\n').simplified();
        QVERIFY(text.contains(QStringLiteral("1-( ) entry1000")));
        // entry1119 is the last one (1000 + 119), which would have been on the second page.
        QVERIFY(!text.contains(QStringLiteral("entry1119")));
    }

    void aPrinterThatCannotStartIsShown()
    {
        FolderFixture folder;
        folder.WriteLines("Quendari.dat", {"24/05/08 00 1 歯医者"});
        TestProgram t(folder, 2024y / 5 / 8);
        t.program.mainForm->FormActivate();
        // The folder does not exist, so the printer cannot start writing the PDF.
        const QString pdf = QString::fromStdString(folder.Path() + "no-such-folder/out.pdf");
        t.program.printerChooser = std::make_unique<PdfChooser>(pdf, true);

        t.program.mainForm->PrintSpeedButtonClick();
        QCOMPARE(t.dialogs.errors, std::vector<std::string>{(pdf + Qu(" に印刷できません")).toStdString()});
    }
};

// Supplies main(), which creates the application object and runs these slots.
QTEST_MAIN(PrintingTest)
#include "printing_test.moc"
