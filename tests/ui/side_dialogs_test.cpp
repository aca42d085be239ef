// The birthday dialog and the history viewer dialog, on the offscreen platform.
#include <QtTest>

#include "KeyboardSupport.h"
#include "TestSupport.h"
#include "core/greeting/Biorhythm.h"
#include "core/settings/Settings.h"
#include "ui/dialogs/TBirthDayForm.h"
#include "ui/dialogs/TEditForm.h"
#include "ui/shell/QtText.h"

using namespace quendaris;
using namespace quendaris::testing;
using namespace std::chrono;

namespace {

const std::string kAsk = "データは更新されています。保存しますか？";

QString IniOf(const TestProgram& t) { return QString::fromStdString(t.program.state.paths.ini); }

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

}  // namespace

class SideDialogsTest : public QObject {
    Q_OBJECT
private slots:
    void birthdayIsTypedSavedAndReloadedOnEveryShowing()
    {
        FolderFixture folder;
        TestProgram t(folder, 2024y / 5 / 8);
        TBirthDayForm* d = t.program.BirthDayForm();
        QCOMPARE(d->size(), QSize(352, 118));

        d->show();
        QCOMPARE(d->BirthdayEdit->text(), QString());
        QTest::keyClicks(d->BirthdayEdit, QStringLiteral("96/08/05"));
        QCOMPARE(t.program.state.settings.BRTHDAY, std::string("96/08/05"));  // in effect before any save
        d->OkSpeedButton->click();
        QVERIFY(!d->isVisible());
        QCOMPARE(t.dialogs.informs, std::vector<std::string>{"誕生日の設定を保存しました"});
        QVERIFY(t.dialogs.questions.empty());
        QCOMPARE(ReadAll(IniOf(t)), QByteArray("[INIT]\r\nBRTHDAY=96/08/05\r\n"));

        // Opening and closing without typing asks nothing.
        d->show();
        d->SpeedButton1->click();
        QVERIFY(!d->isVisible());

        // Typed, then closed: Cancel stays with the text, No closes; the next showing reloads the file.
        d->show();
        d->BirthdayEdit->setText(QStringLiteral("01/02/03"));
        t.dialogs.answers = {Answer::Cancel, Answer::No};
        d->SpeedButton1->click();
        QVERIFY(d->isVisible());
        QCOMPARE(d->BirthdayEdit->text(), QStringLiteral("01/02/03"));
        QTest::keyClick(d, Qt::Key_Escape);  // the close box and Escape ask the same
        QVERIFY(!d->isVisible());
        QCOMPARE(t.dialogs.questions, (std::vector<std::string>{kAsk, kAsk}));
        QCOMPARE(t.program.state.settings.BRTHDAY, std::string("01/02/03"));
        d->show();
        QCOMPARE(d->BirthdayEdit->text(), QStringLiteral("96/08/05"));

        // Yes saves; an emptied box stores no birthday.
        d->BirthdayEdit->clear();
        t.dialogs.answers = {Answer::Yes};
        d->close();
        QVERIFY(!d->isVisible());
        QCOMPARE(ReadAll(IniOf(t)), QByteArray("[INIT]\r\nBRTHDAY=\r\n"));
        QCOMPARE(t.dialogs.informs.size(), size_t(1));
    }

    void aBirthdayThatCannotBeSavedIsSaidAndTheDialogStaysOpen()
    {
        FolderFixture folder;
        TestProgram t(folder, 2024y / 5 / 8);
        TBirthDayForm* d = t.program.BirthDayForm();
        const std::string failed = "誕生日の保存でエラーが発生しました\r" + IniOf(t).toStdString() + ": Is a directory";
        QVERIFY(QDir().mkdir(IniOf(t)));  // neither readable nor writable as a file
        t.program.state.settings.BRTHDAY = "90/01/01";
        d->show();
        QCOMPARE(d->BirthdayEdit->text(), QStringLiteral("90/01/01"));  // an unreadable file leaves memory
        d->BirthdayEdit->setText(QStringLiteral("96/08/05"));
        d->OkSpeedButton->click();
        QVERIFY(d->isVisible());
        QCOMPARE(d->BirthdayEdit->text(), QStringLiteral("96/08/05"));
        QCOMPARE(t.dialogs.informs, std::vector<std::string>{failed});
        QVERIFY(t.dialogs.questions.empty());
        QCOMPARE(t.program.state.settings.BRTHDAY, std::string("96/08/05"));

        // The Yes of the close question fails the same way and keeps the dialog; No then closes it.
        t.dialogs.answers = {Answer::Yes, Answer::No};
        d->SpeedButton1->click();
        QVERIFY(d->isVisible());
        QCOMPARE(t.dialogs.informs, (std::vector<std::string>{failed, failed}));
        d->SpeedButton1->click();
        QVERIFY(!d->isVisible());
        QCOMPARE(t.dialogs.questions, (std::vector<std::string>{kAsk, kAsk}));
    }

    // A birthday that is no day is said so and stays in the box to be mended;
    // Enter in the box saves; every showing starts in the box.
    void aBirthdayThatIsNoDayIsNotSavedAndEnterSaves()
    {
        FolderFixture folder;
        TestProgram t(folder, 2024y / 5 / 8);
        TBirthDayForm* d = t.program.BirthDayForm();
        const std::vector<std::string> noDay{"入力された誕生日は日付になっていません．年を２桁にして 96/08/05 のような形式で入力してください"};
        for (const char* typed : {"85/13/10", "85/02/29", "1985/04/10", "85-04-10", "s60/4/10"}) {
            t.dialogs.informs.clear();
            QVERIFY(Activate(d));
            QCOMPARE(Focused(), d->BirthdayEdit);
            QTest::keyClicks(d->BirthdayEdit, QString::fromLatin1(typed));
            Press(Qt::Key_Return);
            QVERIFY2(d->isVisible(), typed);
            QVERIFY2(t.dialogs.informs == noDay, typed);
            QCOMPARE(d->BirthdayEdit->text(), QString::fromLatin1(typed));
            QCOMPARE(d->BirthdayEdit->selectedText(), QString::fromLatin1(typed));  // ready to be typed over
            QVERIFY(!QFile::exists(IniOf(t)));
            // Closing with Yes to the question refuses it the same way; No closes.
            t.dialogs.answers = {Answer::Yes, Answer::No};
            d->SpeedButton1->click();
            QVERIFY(d->isVisible());
            d->SpeedButton1->click();
            QVERIFY(!d->isVisible());
            QVERIFY(!QFile::exists(IniOf(t)));
        }
        // The hint's 昭和60 + 25: saved as typed, and read as 1985 by the marks.
        t.dialogs.informs.clear();
        QVERIFY(Activate(d));
        QCOMPARE(Focused(), d->BirthdayEdit);
        QTest::keyClicks(d->BirthdayEdit, QStringLiteral("85/04/10"));
        Press(Qt::Key_Return);
        QVERIFY(!d->isVisible());
        QCOMPARE(t.dialogs.informs, std::vector<std::string>{"誕生日の設定を保存しました"});
        QCOMPARE(ReadAll(IniOf(t)), QByteArray("[INIT]\r\nBRTHDAY=85/04/10\r\n"));
        QCOMPARE(TodaysBiorhythm(t.program.state.settings.BRTHDAY, t.program.state.today.date)[0].day, 13);
        // Left on 閉じる, the next showing still starts in the box.
        QVERIFY(Activate(d));
        d->SpeedButton1->setFocus(Qt::TabFocusReason);
        Press(Qt::Key_Return);
        QVERIFY(!d->isVisible());
        QVERIFY(Activate(d));
        QCOMPARE(Focused(), d->BirthdayEdit);
        d->hide();
    }

    void viewerPathIsTypedBrowsedAndSaved()
    {
        FolderFixture folder;
        folder.WriteBytes("Quendari.ini", "[INIT]\r\nVIEWEDT=/usr/bin/old viewer\r\n");
        TestProgram t(folder, 2024y / 5 / 8);
        TEditForm* d = t.program.EditForm();
        Settings& s = t.program.state.settings;
        QCOMPARE(d->size(), QSize(425, 66));
        QCOMPARE(d->EditEdit->text(), QStringLiteral("/usr/bin/old viewer"));
        // The box has a caption the eye reads, as the screen reader reads its name.
        QLabel* caption = nullptr;
        for (QLabel* l : d->findChildren<QLabel*>())
            if (l->buddy() == d->EditEdit) caption = l;
        QVERIFY(caption && !caption->isHidden());
        QCOMPARE(caption->text(), Qu("閲覧用エディタ(&E):"));

        d->show();
        d->EditEdit->setText(Qu("/opt/表示ソフト/view"));
        QCOMPARE(s.VIEWEDT, Sj("/opt/表示ソフト/view"));

        QString startedIn;
        d->chooseProgram = [&](QWidget*, const QString& start) -> std::optional<QString> {
            startedIn = start;
            return QStringLiteral("/usr/bin/less");
        };
        d->EditButton->click();
        QCOMPARE(startedIn, QStringLiteral("/usr/bin"));  // the typed folder does not exist
        QCOMPARE(s.VIEWEDT, std::string("/usr/bin/less"));
        d->chooseProgram = [](QWidget*, const QString&) -> std::optional<QString> { return std::nullopt; };
        d->EditButton->click();
        QCOMPARE(s.VIEWEDT, std::string("/usr/bin/less"));

        d->SaveButton->click();
        QVERIFY(d->isVisible());
        QCOMPARE(t.dialogs.informs, std::vector<std::string>{"閲覧用エディタのパス設定を登録しました"});
        QCOMPARE(ReadAll(IniOf(t)), QByteArray("[INIT]\r\nVIEWEDT=/usr/bin/less\r\n"));

        // Closing asks nothing and keeps an unsaved path in effect.
        d->EditEdit->clear();
        d->CansButton->click();
        QVERIFY(!d->isVisible());
        QVERIFY(t.dialogs.questions.empty());
        QCOMPARE(s.VIEWEDT, std::string());

        QVERIFY(QFile::remove(IniOf(t)));
        QVERIFY(QDir().mkdir(IniOf(t)));
        d->show();
        d->SaveButton->click();
        QCOMPARE(t.dialogs.informs.back(),
                 "エディタのパス設定保存でエラーが発生しました\r" + IniOf(t).toStdString() + ": Is a directory");
        QVERIFY(d->isVisible());
    }

    void aViewerPathShiftJisCannotHoldIsRefusedAsTyped()
    {
        FolderFixture folder;
        folder.WriteBytes("Quendari.ini", "[INIT]\r\nVIEWEDT=/usr/bin/less\r\n");
        TestProgram t(folder, 2024y / 5 / 8);
        TEditForm* d = t.program.EditForm();
        d->show();
        // Refused: the "?" it would become in the file names no program.
        const QString typed = Qu("/opt/\U0001F600見る/view\u2603\U0001F600");
        d->EditEdit->setText(typed);
        d->SaveButton->click();
        QCOMPARE(t.dialogs.informs, std::vector<std::string>{
            "エディタのパスにシフトＪＩＳで表せない文字（U+1F600 U+2603）が含まれているため登録できません"});
        QVERIFY(d->isVisible());
        QCOMPARE(d->EditEdit->text(), typed);
        QCOMPARE(ReadAll(IniOf(t)), QByteArray("[INIT]\r\nVIEWEDT=/usr/bin/less\r\n"));

        // Corrected, it saves.
        d->EditEdit->setText(Qu("/opt/見る/view"));
        d->SaveButton->click();
        QCOMPARE(t.dialogs.informs.back(), std::string("閲覧用エディタのパス設定を登録しました"));
        QCOMPARE(ReadAll(IniOf(t)), "[INIT]\r\nVIEWEDT=" + QByteArray::fromStdString(Sj("/opt/見る/view")) + "\r\n");
    }

    void theProgramChooserListsFoldersAndRunnableFiles()
    {
        QTemporaryDir dir;
        const QString plain = dir.filePath(QStringLiteral("notes.txt"));
        const QString runnable = dir.filePath(QStringLiteral("viewer"));
        for (const auto& path : {plain, runnable}) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QFile::setPermissions(runnable, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(IsProgramEntry(QFileInfo(dir.path())));
        QVERIFY(IsProgramEntry(QFileInfo(runnable)));
        QVERIFY(!IsProgramEntry(QFileInfo(plain)));
    }
};

QTEST_MAIN(SideDialogsTest)
#include "side_dialogs_test.moc"
