// The main window driven as a user would, on the offscreen platform.
#include <QApplication>
#include <QFontInfo>
#include <QImage>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

#include "TestSupport.h"
#include "ui/dialogs/TBirthDayForm.h"
#include "ui/dialogs/TEditForm.h"
#include "ui/dialogs/THideSchForm.h"
#include "ui/dialogs/TListForm.h"
#include "ui/greeting/TMsgForm.h"
#include "ui/mainwin/TMainForm.h"
#include "ui/print/TPrinterForm.h"
#include "ui/setup/TSetUpForm.h"
#include "ui/shell/Fonts.h"
#include "ui/shell/Geometry.h"
#include "ui/shell/ImeMode.h"
#include "ui/shell/QtText.h"

using namespace quendaris;
using namespace quendaris::testing;
using namespace std::chrono;

namespace {

// On 2024/05/08 the today view shows three of these five lines: 歯医者, ゴミ出し (its W4 matches today's
// weekTag) and the 出張 line that carries a FROM date. The week view, which starts tomorrow, shows
// only 会議.
const std::vector<std::string> kSchedule = {
    "24/05/08 03 1 歯医者",
    "@@/12/25*00 2 ケーキ",
    "@@/@@/W4 00 4 ゴミ出し",
    "24/05/10 02 6 出張 ▼FROM▼24/05/07",
    "24/05/09 00 1 会議",
};

}  // namespace

class MainFormTest : public QObject {
    Q_OBJECT
private slots:
    // Runs once before every test. Fonts are substituted before any form exists so that named
    // faces resolve to the IPA fonts. The Japanese texts are installed so message box buttons are
    // translated, and a failed install stops the whole run.
    void initTestCase()
    {
        InstallFontSubstitutions();
        QVERIFY(InstallJapaneseTexts());
    }

    void createsTheEightWindowsWithTheirCaptions()
    {
        FolderFixture folder;
        // An empty folder and a fixed date: nothing is read from disk, and the program starts on a
        // Wednesday.
        TestProgram t(folder, 2024y / 5 / 8);
        Program& p = t.program;
        const QList<QPair<QWidget*, QString>> windows = {
            {p.mainForm, "QUENDARIS32"},
            {p.SetUpForm(), Qu("クエンダリス３２の登録と設定")},
            {p.MsgForm(), Qu("あなたにメッセージ")},
            {p.ListForm(), Qu("過ぎた予定の処理は？")},
            {p.BirthDayForm(), Qu("誕生日の入力")},
            {p.EditForm(), Qu("過去データ閲覧用エディタの登録")},
            {p.PrinterForm(), Qu("スケジュール印刷の設定")},
            {p.HideSchForm(), Qu("現在、隠されている予定の一覧です")},
        };
        for (const auto& [w, caption] : windows) {
            QVERIFY(w);
            QCOMPARE(w->windowTitle(), caption);
            QVERIFY(!w->isVisible());  // only a Part that needs them shows them
        }
    }

    void startsWithDefaultsTodaysHeadingAndNoFileCreated()
    {
        FolderFixture folder;
        TestProgram t(folder, 2024y / 5 / 8);
        TMainForm* f = t.program.mainForm;
        QCOMPARE(t.program.state.today.text, std::string("2024/05/08"));
        QCOMPARE(t.program.state.today.weekTag, std::string("W4"));
        QCOMPARE(f->DateLabel->text(), Qu("今日（２０２４年５月８日 水曜日）の予定です"));
        // The default outer size is 602×295. The next check expects it centred: 602/2 = 301 and
        // 295/2 = 147 by integer division.
        QCOMPARE(OuterSize(f), QSize(602, 295));
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        QCOMPARE(f->frameGeometry().topLeft(), QPoint(screen.width() / 2 - 301, screen.height() / 2 - 147));
        QCOMPARE(QFontInfo(f->MainListBox->font()).family(), QStringLiteral("IPAPGothic"));
        QCOMPARE(f->MainListBox->font().pointSize(), 11);
        QVERIFY(!f->TodayButton->isEnabled());
        QVERIFY(f->WeekButton->isEnabled());
        QVERIFY(!f->DelSpeedButton->isEnabled());

        // First activation on an empty schedule: the message, no lines, no print.
        f->FormActivate();
        // Dialogs are recorded in t.dialogs rather than shown, so the empty-schedule message can
        // be compared as text.
        QCOMPARE(t.dialogs.informs,
                 std::vector<std::string>{"スケジュールが空です．「スケジュールの登録」画面で確認してください."});
        QVERIFY(f->Rows().empty());
        QVERIFY(!f->PrintSpeedButton->isEnabled());
        QVERIFY(!t.program.state.firstActivation);
        // Neither the data file nor the settings file is written merely by starting and
        // activating.
        QVERIFY(!QFile::exists(QString::fromStdString(folder.Path() + "Quendari.dat")));
        QVERIFY(!QFile::exists(QString::fromStdString(folder.Path() + "Quendari.ini")));
    }

    void namedFacesResolveToTheIpaFonts()
    {
        QCOMPARE(QFontInfo(QFont(Qu("ＭＳ ゴシック"), 10)).family(), QStringLiteral("IPAGothic"));
        QCOMPARE(QFontInfo(QFont(Qu("ＭＳ Ｐゴシック"), 10)).family(), QStringLiteral("IPAPGothic"));
        // The fixed face: a Japanese character is exactly two Latin ones wide.
        QFontMetricsF m(QFont(Qu("ＭＳ ゴシック"), 10));
        // Checks that the fixed face is truly monospaced for mixed text: one kana must advance
        // exactly as far as two Latin letters.
        QCOMPARE(m.horizontalAdvance(Qu("あ")), 2 * m.horizontalAdvance(QLatin1Char('A')));
    }

    void messageBoxesSpeakJapanese()
    {
        // A bare QMessageBox with three standard buttons shows whether the installed translations
        // reach Qt's own widgets.
        QMessageBox box(QMessageBox::Warning, "t", "x", QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        QCOMPARE(box.button(QMessageBox::Yes)->text(), Qu("はい(&Y)"));
        QCOMPARE(box.button(QMessageBox::No)->text(), Qu("いいえ(&N)"));
        QCOMPARE(box.button(QMessageBox::Cancel)->text(), Qu("キャンセル"));
    }

    void firstActivationListsTodayAndSwitchesViews()
    {
        FolderFixture folder;
        folder.WriteLines("Quendari.dat", kSchedule);
        // The fourth argument is the hour of the clock, here 09:00.
        TestProgram t(folder, 2024y / 5 / 8, 9);
        TMainForm* f = t.program.mainForm;
        // The setup window's list holds every line of the file, while the main view below shows
        // only today's.
        QCOMPARE(ListTexts(t.program.SetUpForm()->SchdListBox).size(), 5);
        f->FormActivate();
        QCOMPARE(Shown(*f), QStringList({Qu("歯医者"), Qu("ゴミ出し"), Qu("出張 ▼FROM▼24/05/07")}));
        QCOMPARE(ListTexts(f->MainListBox), Shown(*f));
        // The 出張 entry ends on 05/10. In today's row its head carries 24/05/08, so the row is
        // dated for the day it is shown.
        QCOMPARE(f->Rows()[2].head, Sj("24/05/08 02 6 "));  // today's date in place of the end date
        QVERIFY(t.program.state.hiddenBlinkOn);
        QVERIFY(f->Timer1->isActive());
        QVERIFY(f->PrintSpeedButton->isEnabled());
        QVERIFY(t.dialogs.informs.empty());

        // Clicking Week switches the label, swaps which of the two buttons is enabled and tints
        // the list.
        QTest::mouseClick(f->WeekButton, Qt::LeftButton);
        QCOMPARE(Shown(*f), QStringList({Qu("[2024/05/09木曜]◇ 会議")}));
        QCOMPARE(f->DateLabel->text(), Qu("明日から２０２４年５月１５日（水曜日）までの予定です"));
        QVERIFY(f->TodayButton->isEnabled());
        QVERIFY(!f->WeekButton->isEnabled());
        QCOMPARE(f->MainListBox->palette().color(QPalette::Base), QColor(0xFF, 0xFF, 0xE1));  // the light tooltip yellow

        // A change while the week view is shown rebuilds the week view.
        t.program.state.schedule.Add(Sj("24/05/12 00 1 旅行"));
        f->RefreshMainView();
        QCOMPARE(Shown(*f), QStringList({Qu("[2024/05/09木曜]◇ 会議"), Qu("[2024/05/12日曜]◇ 旅行")}));

        // Back to today: the plain heading and a white list base return.
        QTest::mouseClick(f->TodayButton, Qt::LeftButton);
        QCOMPARE(Shown(*f).first(), Qu("歯医者"));
        QCOMPARE(f->DateLabel->text(), Qu("今日（２０２４年５月８日 水曜日）の予定です"));
        QCOMPARE(f->MainListBox->palette().color(QPalette::Base), QColor(Qt::white));
    }

    void startInWeekReturnsToTheWeekOnEveryActivation()
    {
        FolderFixture folder;
        folder.WriteLines("Quendari.dat", kSchedule);
        // Written as raw bytes with CRLF line ends. DSPMESG=0 turns the greeting off, so no modal
        // window appears on activation.
        folder.WriteBytes("Quendari.ini", "[INIT]\r\nSTARTWK=1\r\nDSPMESG=0\r\n");
        TestProgram t(folder, 2024y / 5 / 8);
        TMainForm* f = t.program.mainForm;
        f->FormActivate();
        QVERIFY(!f->WeekButton->isEnabled());
        // With STARTWK=1 the first view is the week view, and unlike the Week button's view it
        // includes today.
        QCOMPARE(Shown(*f).first(), Qu("[2024/05/08水曜]◇ 歯医者"));  // today included
        QCOMPARE(f->DateLabel->text(), Qu("今日（2024/05/08） ⇒ ２０２４年５月１５日（水曜日）"));
        QVERIFY(t.program.SetUpForm()->StaCheckBox->isChecked());
        // Today is chosen by hand here. The next activation must still bring the week view back.
        QTest::mouseClick(f->TodayButton, Qt::LeftButton);
        QVERIFY(!f->TodayButton->isEnabled());
        f->FormActivate();  // e.g. after a dialog closed
        QVERIFY(!f->WeekButton->isEnabled());
    }

    void theLawsHolidaysComeFromTheListBesideTheProgramAndABadOneIsToldOnce()
    {
        // The first line a holiday list file holds before its dated rows.
        const char* const header = "国民の祝日・休日月日,国民の祝日・休日名称";
        const std::string ini = "[INIT]\r\nHOLIDAY=1\r\nDSPMESG=0\r\n";
        {
            FolderFixture folder;
            // An entry that is not today, so the holiday line is the only row.
            folder.WriteLines("Quendari.dat", {"@@/06/30 00 2 半年"});
            folder.WriteBytes("Quendari.ini", ini);
            // 2025/1/13 is named 成人式の日 here, unlike the calculated name. Seeing it on screen
            // proves the view read the file.
            folder.WriteLines("syukujitsu.csv", {header, "2025/1/1,元日", "2025/1/13,成人式の日", "2025/11/23,勤労感謝の日",
                                                "2025/11/24,休日"});
            TestProgram t(folder, 2025y / 1 / 13);
            t.program.mainForm->FormActivate();
            QCOMPARE(Shown(*t.program.mainForm), QStringList({Qu("★★今日は成人式の日です")}));
            QVERIFY(t.dialogs.informs.empty());
        }

        FolderFixture folder;
        folder.WriteLines("Quendari.dat", {"@@/06/30 00 2 半年"});
        folder.WriteBytes("Quendari.ini", ini);
        // The second row has a space where the comma belongs. The file is rejected and the
        // calculated name 成人の日 is shown instead.
        folder.WriteLines("syukujitsu.csv", {header, "2025/1/13 成人の日"});
        TestProgram t(folder, 2025y / 1 / 13);
        TMainForm* f = t.program.mainForm;
        f->FormActivate();
        QCOMPARE(Shown(*f), QStringList({Qu("★★今日は成人の日です")}));
        const std::vector<std::string> told = {
            "祝日の一覧ファイル syukujitsu.csv の２行目：「年/月/日,名称」の形ではありません\r祝日は計算で求めたものを表示します。"};
        QCOMPARE(t.dialogs.informs, told);
        // Switching views twice rebuilds the view twice, and the report must not be repeated.
        QTest::mouseClick(f->WeekButton, Qt::LeftButton);
        QTest::mouseClick(f->TodayButton, Qt::LeftButton);
        QCOMPARE(t.dialogs.informs, told);  // once a run

        // Switched off on the settings page: the table's own rows at the next rebuild.
        QVERIFY(t.program.SetUpForm()->HolCheckBox->isChecked());
        t.program.SetUpForm()->HolCheckBox->click();
        f->RefreshMainView();
        QCOMPARE(Shown(*f), QStringList());
    }

    void todaysViewSetsTheInputMethodModesOfTheSetupWindow()
    {
        FolderFixture folder;
        folder.WriteLines("Quendari.dat", kSchedule);
        // IMEAUTO=1 lets today's view set input method modes on the setup window's controls.
        folder.WriteBytes("Quendari.ini", "[INIT]\r\nIMEAUTO=1\r\nDSPMESG=0\r\n");
        TestProgram t(folder, 2024y / 5 / 8);
        TSetUpForm* s = t.program.SetUpForm();
        t.program.mainForm->FormActivate();
        QCOMPARE(GetImeMode(s->InputEdit), ImeMode::Open);
        QCOMPARE(GetImeMode(s->SchdListBox), ImeMode::Closed);
        QVERIFY(s->ImeCheckBox->isChecked());
        // The FocusIn event is sent by hand, so the Closed mode is applied as at a focus change.
        // It must leave input methods disabled on the list.
        s->ShowPage(0);
        s->SchdListBox->setFocus();
        QFocusEvent focusIn(QEvent::FocusIn);
        QCoreApplication::sendEvent(s->SchdListBox, &focusIn);
        QVERIFY(!s->SchdListBox->testAttribute(Qt::WA_InputMethodEnabled));

        // Turning the option off in state and rebuilding today's view resets the list to
        // NoPreference.
        t.program.state.settings.IMEAUTO = false;
        t.program.mainForm->TodayButtonClick();
        QCOMPARE(GetImeMode(s->SchdListBox), ImeMode::NoPreference);
        // ShowPage shows the setup window. It is hidden again before the test ends.
        s->hide();
    }

    void legendLinesAreSeparatedByCarriageReturnsAlone()
    {
        FolderFixture folder;
        TestProgram t(folder, 2024y / 5 / 8);
        // Clicking the picture shows the legend of the week view's marks as one recorded message.
        QTest::mouseClick(t.program.mainForm->MainImage, Qt::LeftButton);
        QCOMPARE(t.dialogs.informs.size(), size_t(1));
        QCOMPARE(t.dialogs.informs[0],
                 std::string("     週間表示にした時、日付の後につく記号の意味\r\r"
                             "◇＝標準形のデータ（「削除」することが出来ます）\r"
                             "◎＝循環形「年」または循環形「月」のデータ（「隠す」「削除」が出来ます）\r"
                             "★＝システム内蔵のデータ（「削除」や「隠す」が出来ません）"));
    }

    void setupButtonsOpenTheirPagesWithoutBlocking()
    {
        FolderFixture folder;
        TestProgram t(folder, 2024y / 5 / 8);
        TMainForm* f = t.program.mainForm;
        // The first button opens page 1 and the register button page 0, both on the same modeless
        // setup window.
        f->SpeedButton1Click();
        QVERIFY(t.program.SetUpForm()->isVisible());
        QVERIFY(!t.program.SetUpForm()->isModal());
        QCOMPARE(t.program.SetUpForm()->PageControl1->currentIndex(), 1);
        f->RegSpeedButtonClick();
        QCOMPARE(t.program.SetUpForm()->PageControl1->currentIndex(), 0);
        t.program.SetUpForm()->hide();
    }

    void windowNeverShrinksBelowItsMinimum()
    {
        FolderFixture folder;
        TestProgram t(folder, 2024y / 5 / 8);
        TMainForm* f = t.program.mainForm;
        f->show();
        // The window is first shown and left a moment, so the later resize is handled by a mapped
        // window.
        QVERIFY(QTest::qWaitForWindowExposed(f));
        QTest::qWait(100);
        // Asks for far less than the minimum. The outer frame must stay at least 570×295, which is
        // narrower than the 602 default.
        f->resize(100, 100);
        const QSize outer = OuterSize(f);
        QVERIFY2(outer.width() >= 570 && outer.height() >= 295, qPrintable(QStringLiteral("%1x%2").arg(outer.width()).arg(outer.height())));
        f->hide();
    }

    void sizesAndPlacesFromAHandEditedFileStayOnTheScreen_data()
    {
        QTest::addColumn<QByteArray>("keys");
        // Each row holds extreme or off-screen values for the stored sizes and positions,
        // including INT_MIN and INT_MAX.
        QTest::newRow("overflowing width") << QByteArray("HSIZE00=-2147483648\r\nVSIZE00=-2147483648\r\n");
        QTest::newRow("huge") << QByteArray("HSIZE00=100000\r\nVSIZE00=100000\r\nVPOS000=2147483647\r\nHPOS000=-2147483648\r\n");
        QTest::newRow("setup window far away") << QByteArray("VPOS001=99999\r\nHPOS001=-5\r\n");
    }

    void sizesAndPlacesFromAHandEditedFileStayOnTheScreen()
    {
        QFETCH(QByteArray, keys);
        FolderFixture folder;
        // The row's keys follow the [INIT] line, so they are read as settings.
        folder.WriteBytes("Quendari.ini", "[INIT]\r\nDSPMESG=0\r\n" + keys.toStdString());
        TestProgram t(folder, 2024y / 5 / 8);
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        // Both the main and the setup window must end up between 1 pixel and a screen in size,
        // with at least part of them on the available screen.
        for (QWidget* w : {static_cast<QWidget*>(t.program.mainForm), static_cast<QWidget*>(t.program.SetUpForm())}) {
            const QRect outer(w->pos(), OuterSize(w));
            QVERIFY2(outer.width() >= 1 && outer.width() <= screen.width() && outer.height() <= screen.height(),
                     qPrintable(QStringLiteral("%1x%2").arg(outer.width()).arg(outer.height())));
            QVERIFY2(screen.intersects(outer), qPrintable(QStringLiteral("at %1,%2").arg(outer.x()).arg(outer.y())));
        }
        const QSize main = OuterSize(t.program.mainForm);
        // The main window's minimum still holds after clamping.
        QVERIFY(main.width() >= 570 && main.height() >= 295);
    }

    void unreadableDataFileIsReportedAndTheProgramRuns()
    {
        FolderFixture folder;
        // A directory named like the data file cannot be read as one.
        QDir(QString::fromStdString(folder.Path())).mkdir("Quendari.dat");
        TestProgram t(folder, 2024y / 5 / 8);
        // Exactly one error is recorded and it names the file. The program is still built, with an
        // empty schedule.
        QCOMPARE(t.dialogs.errors.size(), size_t(1));
        QVERIFY(QString::fromStdString(t.dialogs.errors[0]).contains("Quendari.dat"));
        QVERIFY(t.program.state.schedule.empty());
    }

    void pictureFilesReplaceThePicturesAndABadOneIsSkipped()
    {
        FolderFixture folder;
        folder.WriteLines("Quendari.dat", kSchedule);
        folder.WriteBytes("Quendari.ini", "[INIT]\r\nUSEBMPF=1\r\nGIRLTDY=1\r\nDSPMESG=0\r\n");
        // A file with a picture's name but text for content.
        folder.WriteBytes("A.bmp", "this is not a picture");
        QImage red(20, 20, QImage::Format_RGB32);
        red.fill(Qt::red);
        // Picture B is a solid red 20×20 BMP, so the shown pixmap can be checked by one pixel.
        QVERIFY(red.save(QString::fromStdString(folder.Path() + "B.bmp"), "BMP"));
        TestProgram t(folder, 2024y / 5 / 8);
        TMainForm* f = t.program.mainForm;
        f->FormActivate();
        // Only the bad picture is reported, by its file name.
        QCOMPARE(t.dialogs.informs.size(), size_t(1));
        QVERIFY(QString::fromStdString(t.dialogs.informs[0]).startsWith("A.bmp"));
        QCOMPARE(f->MainImage->pixmap().toImage().pixelColor(5, 5), QColor(Qt::red));  // picture Ｂ
        QCOMPARE(Shown(*f).size(), 3);  // the view was still built
    }
};

// Creates the application object and runs the private slots in declaration order.
QTEST_MAIN(MainFormTest)
#include "mainform_test.moc"
