// The print settings window driven as a user would, on the offscreen platform.
#include <QtTest>

#include "TestSupport.h"
#include "core/settings/Settings.h"
#include "ui/print/TPrinterForm.h"
#include "ui/shell/Fonts.h"
#include "ui/shell/QtText.h"

using namespace quendaris;
using namespace quendaris::testing;
using namespace std::chrono;

namespace {

// Returns "(missing)" instead of failing when the file cannot be opened, so a comparison against
// it fails with readable text; the bytes are read as Latin-1, which is enough for the ASCII keys
// and numbers these tests expect.
QString ReadFile(const std::string& path)
{
    QFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("(missing)");
    return QString::fromLatin1(f.readAll());
}

}  // namespace

// QTest runs these slots in order, and each test builds its own FolderFixture and a TestProgram
// dated 8 May 2024, so no settings carry over from one test to the next.
class PrinterFormTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { InstallFontSubstitutions(); }

    // The ini gives UPSPACE 4 and PRNMEMO 0, while LEFTSPC is changed only in memory. The form
    // showing 7 proves it reads the in-memory settings, not the file. TimeCheckBox is checked with
    // no PRNTIME key, so that option starts on.
    void opensWithTheInMemoryValuesWithoutBlocking()
    {
        FolderFixture folder;
        folder.WriteLines("Quendari.ini", {"[INIT]", "UPSPACE=4", "PRNMEMO=0"});
        TestProgram t(folder, 2024y / 5 / 8);
        TPrinterForm* f = t.program.PrinterForm();
        t.program.state.settings.LEFTSPC = 7;  // changed in this run, never saved

        f->Open();
        QVERIFY(f->isVisible());
        // Not modal, so Open returns at once and the test can go on checking the form while it is
        // shown.
        QVERIFY(!f->isModal());
        QCOMPARE(f->size(), QSize(336, 132));
        QCOMPARE(f->UpSpcScrollBar->value(), 4);
        QCOMPARE(f->LeftSpcScrollBar->value(), 7);
        QCOMPARE(f->UpSpcPanel->text(), QStringLiteral("4"));
        QCOMPARE(f->LeftSpcPanel->text(), QStringLiteral("7"));
        QVERIFY(f->TimeCheckBox->isChecked());
        QVERIFY(!f->MemoCheckBox->isChecked());
        const Settings& s = t.program.state.settings;
        QCOMPARE(s.UPSPACE, 4);
        QCOMPARE(s.PRNMEMO, false);
    }

    // Starting from the defaults, UPSPACE 2 and LEFTSPC 5, each bar action is expected to write
    // the new value into the settings and the panels straight away.
    void barsAndBoxesChangeTheSettingsAtOnce()
    {
        FolderFixture folder;
        TestProgram t(folder, 2024y / 5 / 8);
        TPrinterForm* f = t.program.PrinterForm();
        const Settings& s = t.program.state.settings;
        f->Open();

        // One scripted move: the bar, the action, how many times to repeat it, and the UPSPACE and
        // LEFTSPC expected afterwards.
        struct Step {
            QScrollBar* bar;
            QAbstractSlider::SliderAction action;
            int repeat;
            int up, left;
        };
        // Single steps move by 1 and page steps by 2, within 0 to 20. UP goes 2→3→5 and LEFT goes
        // 5→3. Five single steps from 3 stop at 0. Ten page steps from 5 would reach 25 but stop
        // at 20.
        const Step steps[] = {
            {f->UpSpcScrollBar, QAbstractSlider::SliderSingleStepAdd, 1, 3, 5},
            {f->UpSpcScrollBar, QAbstractSlider::SliderPageStepAdd, 1, 5, 5},
            {f->LeftSpcScrollBar, QAbstractSlider::SliderPageStepSub, 1, 5, 3},
            {f->LeftSpcScrollBar, QAbstractSlider::SliderSingleStepSub, 5, 5, 0},   // stops at 0
            {f->UpSpcScrollBar, QAbstractSlider::SliderPageStepAdd, 10, 20, 0},     // stops at 20
        };
        for (const auto& step : steps) {
            for (int i = 0; i < step.repeat; ++i) step.bar->triggerAction(step.action);
            QCOMPARE(s.UPSPACE, step.up);
            QCOMPARE(s.LEFTSPC, step.left);
            QCOMPARE(f->UpSpcPanel->text(), QString::number(step.up));
            QCOMPARE(f->LeftSpcPanel->text(), QString::number(step.left));
        }

        // The keyboard reaches the bars too.
        f->UpSpcScrollBar->setFocus();
        // The bar needs focus for the key. The left arrow acts as a single step down, 20→19, and
        // the right arrow moves it back up.
        QTest::keyClick(f->UpSpcScrollBar, Qt::Key_Left);
        QCOMPARE(s.UPSPACE, 19);
        QTest::keyClick(f->UpSpcScrollBar, Qt::Key_Right);
        QCOMPARE(s.UPSPACE, 20);

        // The click lands 6 pixels in, at half height, which is near the box's indicator at the
        // left edge. Both boxes start checked here, so each click turns its setting off.
        QTest::mouseClick(f->TimeCheckBox, Qt::LeftButton, {}, QPoint(6, f->TimeCheckBox->height() / 2));
        QCOMPARE(s.PRNTIME, false);
        QTest::mouseClick(f->MemoCheckBox, Qt::LeftButton, {}, QPoint(6, f->MemoCheckBox->height() / 2));
        QCOMPARE(s.PRNMEMO, false);

        // Closing writes nothing; the changes stay for the rest of the run.
        f->CloseButton->click();
        QVERIFY(!f->isVisible());
        // Closing writes no ini file at all; the changed values live only in memory.
        QVERIFY(!QFile::exists(QString::fromStdString(t.program.state.paths.ini)));
        // Reopening shows the kept in-memory values: the bar at 20 and the time box unchecked.
        f->Open();
        QCOMPARE(f->UpSpcScrollBar->value(), 20);
        QVERIFY(!f->TimeCheckBox->isChecked());
    }

    // The ini values 25 and -3 lie outside the bars' 0 to 20 range. The panels and the settings
    // keep the raw values, while the bars can only show 20 and 0.
    void valuesBeyondTheBarsKeepTheirValueUntilTheThumbMoves()
    {
        FolderFixture folder;
        folder.WriteLines("Quendari.ini", {"[INIT]", "UPSPACE=25", "LEFTSPC=-3"});
        TestProgram t(folder, 2024y / 5 / 8);
        TPrinterForm* f = t.program.PrinterForm();
        const Settings& s = t.program.state.settings;

        f->Open();
        QCOMPARE(f->UpSpcPanel->text(), QStringLiteral("25"));
        QCOMPARE(f->LeftSpcPanel->text(), QStringLiteral("-3"));
        QCOMPARE(f->UpSpcScrollBar->value(), 20);
        QCOMPARE(f->LeftSpcScrollBar->value(), 0);
        QCOMPARE(s.UPSPACE, 25);
        QCOMPARE(s.LEFTSPC, -3);

        // The bar is already at its maximum, so this action leaves its value unchanged and the
        // setting keeps 25.
        f->UpSpcScrollBar->triggerAction(QAbstractSlider::SliderSingleStepAdd);  // already at the end
        QCOMPARE(s.UPSPACE, 25);
        // Once the thumb moves, the setting takes the bar's value: 20 − 1 = 19, and the 25 from
        // the file is gone.
        f->UpSpcScrollBar->triggerAction(QAbstractSlider::SliderSingleStepSub);
        QCOMPARE(s.UPSPACE, 19);
        QCOMPARE(f->UpSpcPanel->text(), QStringLiteral("19"));
    }

    // The keys already in the file keep their place, with PRNMEMO left at 1. UPSPACE 2 (the
    // default), LEFTSPC 6 (5 + 1) and PRNTIME 0 (toggled off) are appended in that order, each
    // line ending in CRLF.
    void saveWritesTheFourKeysInOrderAndStaysOpen()
    {
        FolderFixture folder;
        folder.WriteLines("Quendari.ini", {"[INIT]", "PRNMEMO=1", "BRTHDAY=96/08/05"});
        TestProgram t(folder, 2024y / 5 / 8);
        TPrinterForm* f = t.program.PrinterForm();
        f->Open();
        f->LeftSpcScrollBar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        f->TimeCheckBox->click();

        f->SaveButton->click();
        QVERIFY(f->isVisible());
        QVERIFY(t.dialogs.errors.empty());
        QVERIFY(t.dialogs.informs.empty());
        QCOMPARE(ReadFile(t.program.state.paths.ini),
                 QStringLiteral("[INIT]\r\nPRNMEMO=1\r\nBRTHDAY=96/08/05\r\nUPSPACE=2\r\nLEFTSPC=6\r\nPRNTIME=0\r\n"));

        // The next start reads what was saved.
        Settings next;
        // A fresh Settings loaded from the written file shows the saved values are read back the
        // same way at start-up.
        LoadSettings(t.program.state.paths.ini, next);
        QCOMPARE(next.LEFTSPC, 6);
        QCOMPARE(next.PRNTIME, false);
    }

    void aFailedSaveNamesTheFileAndKeepsTheValues()
    {
        FolderFixture folder;
        // A directory with the ini's name makes the write fail.
        QVERIFY(QDir(QString::fromStdString(folder.Path())).mkdir("Quendari.ini"));  // cannot be written as a file
        TestProgram t(folder, 2024y / 5 / 8);
        TPrinterForm* f = t.program.PrinterForm();
        f->Open();
        f->UpSpcScrollBar->triggerAction(QAbstractSlider::SliderSingleStepAdd);

        f->SaveButton->click();
        const std::string ini = t.program.state.paths.ini;
        // The error message carries the ini path, and after a newline the path again with the
        // system's reason.
        QCOMPARE(t.dialogs.errors, std::vector<std::string>{ini + " に書き込めません\n" + ini + ": Is a directory"});
        QVERIFY(f->isVisible());
        // The failed save keeps the in-memory change (2 + 1 = 3) and leaves the form open.
        QCOMPARE(t.program.state.settings.UPSPACE, 3);
        QCOMPARE(f->UpSpcPanel->text(), QStringLiteral("3"));
    }
};

// QTEST_MAIN supplies main(), which creates the application object and runs the slots above.
QTEST_MAIN(PrinterFormTest)
#include "printerform_test.moc"
