// The CalDAV server from the windows: the set-up dialog (the password into
// the secret store), "今すぐ同期" running vdirsyncer without the window
// waiting, and the last sync told on the settings page and in the main
// window with a name for screen readers. secret-tool, curl and vdirsyncer
// are stand-in scripts here; tests/cli/server_test.sh runs the real ones.
#include <QtTest>

#include <QCheckBox>
#include <QDBusConnection>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "TestSupport.h"
#include "ui/mainwin/TMainForm.h"
#include "ui/setup/ServerDialog.h"
#include "ui/setup/TSetUpForm.h"
#include "ui/shell/DayWatch.h"
#include "ui/shell/QtText.h"

using namespace quendaris;
using namespace quendaris::testing;
using namespace std::chrono;

namespace {

// A stand-in program: appends its arguments (and what it read) to LOG, then runs `body`.
std::string Script(const FolderFixture& folder, const char* name, const std::string& body)
{
    folder.WriteBytes(name, "#!/bin/sh\necho \"" + std::string(name) + " $*\" >>\"" + folder.Path() + "LOG\"\n" + body);
    const std::string path = folder.Path() + name;
    QFile::setPermissions(QString::fromStdString(path), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

SyncTools StandIns(const FolderFixture& folder)
{
    SyncTools tools;
    tools.secretTool = Script(folder, "fake-secret-tool", "cat >\"" + folder.Path() + "SECRET\"\n");
    // The server's calendars: "個人" and "仕事" in alice's home; "family" and "trips" are not there until made.
    folder.WriteBytes("LISTING",
                      "<multistatus xmlns=\"DAV:\" xmlns:C=\"urn:ietf:params:xml:ns:caldav\"><response><href>/alice/</href><propstat><prop>"
                      "<current-user-principal><href>/alice/</href></current-user-principal><C:calendar-home-set><href>/alice/</href>"
                      "</C:calendar-home-set><resourcetype><collection/></resourcetype></prop></propstat></response>"
                      "<response><href>/alice/calendar/</href><propstat><prop><resourcetype><collection/><C:calendar/></resourcetype>"
                      "<displayname>個人</displayname></prop></propstat></response>"
                      "<response><href>/alice/work/</href><propstat><prop><resourcetype><collection/><C:calendar/></resourcetype>"
                      "<displayname>仕事</displayname></prop></propstat></response></multistatus>");
    tools.curl = Script(folder, "fake-curl",
                        "case \"$*\" in\n*MKCALENDAR*) printf 201 ;;\n*'-o /dev/null'*family*|*'-o /dev/null'*trips*) printf 404 ;;\n*'-o /dev/null'*) printf 207 ;;\n"
                        "*) cat '" + folder.Path() + "LISTING'; for a; do url=$a; done; printf '\\n207 %s' \"$url\" ;;\nesac\n");
    // Fails with vdirsyncer's words while FAIL exists; a short wait, as a network would take.
    tools.vdirsyncer = Script(folder, "fake-vdirsyncer",
                              "sleep 0.3\nif [ -e \"" + folder.Path() +
                                  "FAIL\" ]; then echo \"error: Unknown error occurred for q: 401, message='Unauthorized'\"; exit 1; fi\n");
    tools.keepBoth = "/bin/true";
    return tools;
}

// The log's bytes are UTF-8, as the programs were given them.
QString Log(const FolderFixture& folder)
{
    QFile f(QString::fromStdString(folder.Path() + "LOG"));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

}  // namespace

class ServerSyncTest : public QObject {
    Q_OBJECT
private slots:
    void setUpKeepsThePasswordInTheSecretStoreAndSyncsAtOnce()
    {
        FolderFixture folder;
        folder.WriteLines("Quendari.dat", {"24/05/08 00 1 歯医者"});
        folder.WriteLines("Quendari.ini", {"[INIT]", "CALDIR=cal"});
        TestProgram t(folder, 2024y / 5 / 8, 9);
        t.program.serverTools = StandIns(folder);
        QVERIFY(t.program.SetUpForm()->ServerStatusLabel->isHidden());
        QVERIFY(t.program.mainForm->ServerLabel->isHidden());

        QString result;
        t.program.showModal = [&](QDialog& d) {
            auto& dialog = dynamic_cast<ServerDialog&>(d);
            dialog.show();
            QVERIFY(!dialog.OnCheckBox->isChecked());
            QVERIFY(!dialog.SetUpButton->isEnabled());
            dialog.UrlEdit->setText(QStringLiteral("http://127.0.0.1:1/"));
            dialog.UserEdit->setText(QStringLiteral("alice"));
            dialog.PasswordEdit->setText(QStringLiteral("pa ss\"word"));
            // Enter in the password runs the connection test.
            QTest::keyClick(dialog.PasswordEdit, Qt::Key_Return);
            QVERIFY(dialog.Busy());
            QVERIFY(dialog.isVisible());
            QVERIFY(!dialog.TestButton->isEnabled());
            QTRY_VERIFY(!dialog.Busy());
            // The server's calendars and a row for a new one, the list focused for the keys.
            QListWidget* list = dialog.CalendarList;
            QCOMPARE(list->count(), 3);
            QCOMPARE(list->item(0)->text(), Qu("個人"));
            QCOMPARE(list->item(1)->text(), Qu("仕事"));
            QCOMPARE(list->item(1)->toolTip(), QStringLiteral("http://127.0.0.1:1/alice/work/"));
            QCOMPARE(list->item(2)->text(), Qu("（新しい予定表を作る）"));
            QVERIFY2(dialog.ResultLabel->text().contains(Qu("予定表が 2 個見つかりました")), qPrintable(dialog.ResultLabel->text()));
            QCOMPARE(QApplication::focusWidget(), list);
            QVERIFY(!dialog.NewNameEdit->isEnabled());
            // Down to "仕事", Enter sets it up.
            QTest::keyClick(list, Qt::Key_Down);
            QTest::keyClick(list, Qt::Key_Return);
            QVERIFY(dialog.Busy());
            QVERIFY(dialog.isVisible());  // Enter did not go on to close the dialog
            QTRY_VERIFY(!dialog.Busy());
            result = dialog.ResultLabel->text();
            QVERIFY(dialog.OnCheckBox->isChecked());
            QVERIFY(dialog.PasswordEdit->text().isEmpty());
        };
        t.program.SetUpForm()->ServerButtonClick();
        QVERIFY2(result.contains(Qu("鍵束（シークレットサービス）に保存しました")), qPrintable(result));
        QCOMPARE(FileText(folder, "SECRET"), QStringLiteral("pa ss\"word"));
        QVERIFY(!QFile::exists(QString::fromStdString(folder.Path() + "vdirsyncer/password")));
        const QString ini = FileText(folder, "Quendari.ini");
        QVERIFY2(ini.contains(QStringLiteral("SYNCURL=http://127.0.0.1:1/alice/work/")) && ini.contains(QStringLiteral("SYNCUSR=alice")),
                 qPrintable(ini));
        QVERIFY(!ini.contains(QStringLiteral("pa ss")));

        // The first sync followed the set-up; the windows tell its result.
        QTRY_VERIFY(!t.program.ServerRunning());
        QVERIFY2(Log(folder).contains(QStringLiteral(" sync")), qPrintable(Log(folder)));
        QLabel* line = t.program.SetUpForm()->ServerStatusLabel;
        QVERIFY(!line->isHidden());
        QCOMPARE(line->toolTip(), Qu("前回のサーバー同期 2024/05/08 09:00：サーバーと同期しました。"));
        QLabel* status = t.program.mainForm->ServerLabel;
        QVERIFY(!status->isHidden());
        QCOMPARE(status->text(), Qu("⇅ 同期済み 09:00"));
        QCOMPARE(status->accessibleName(), Qu("サーバー同期"));
        QCOMPARE(status->accessibleDescription(), line->toolTip());
        QVERIFY(t.dialogs.errors.empty());

        // Switched off in the dialog: the keys are emptied and the lines go.
        t.program.showModal = [&](QDialog& d) { dynamic_cast<ServerDialog&>(d).OnCheckBoxClick(false); };
        t.program.SetUpForm()->ServerButtonClick();
        QVERIFY(t.program.state.settings.SYNCURL.empty());
        QVERIFY(FileText(folder, "Quendari.ini").contains(QStringLiteral("SYNCURL=\r\n")));
        QVERIFY(line->isHidden());
        QVERIFY(status->isHidden());
    }

    void aNewCalendarIsMadeUnderTheNameTypedOrTheUsersOwnPairIsRun()
    {
        FolderFixture folder;
        folder.WriteLines("Quendari.dat", {"24/05/08 00 1 歯医者"});
        folder.WriteLines("Quendari.ini", {"[INIT]", "CALDIR=cal"});
        folder.WriteBytes("own.conf", "[general]\nstatus_path = \"x\"\n\n[pair mine]\na = \"here\"\nb = \"there\"\ncollections = null\n"
                                      "[storage here]\ntype = \"filesystem\"\npath = \"" + folder.Path() + "cal\"\nfileext = \".ics\"\n"
                                      "[storage there]\ntype = \"caldav\"\nurl = \"http://127.0.0.1:1/\"\n");
        TestProgram t(folder, 2024y / 5 / 8, 9);
        t.program.serverTools = StandIns(folder);

        t.program.showModal = [&](QDialog& d) {
            auto& dialog = dynamic_cast<ServerDialog&>(d);
            dialog.UrlEdit->setText(QStringLiteral("http://127.0.0.1:1/alice/"));
            dialog.UserEdit->setText(QStringLiteral("alice"));
            dialog.PasswordEdit->setText(QStringLiteral("pw"));
            dialog.TestButtonClick();
            QTRY_VERIFY(!dialog.Busy());
            dialog.CalendarList->setCurrentRow(2);
            QVERIFY(dialog.NewNameEdit->isEnabled());
            dialog.SetUpButtonClick();
            QVERIFY(!dialog.Busy());
            QCOMPARE(dialog.ResultLabel->text(), Qu("新しい予定表の名前を入れてください。"));
            dialog.NewNameEdit->setText(Qu("Family 家族"));
            dialog.SetUpButtonClick();
            QTRY_VERIFY(!dialog.Busy());
            QVERIFY2(dialog.ResultLabel->text().contains(Qu("と同期する設定をしました")), qPrintable(dialog.ResultLabel->text()));
            // Made, it is listed and chosen before the row that makes one; the name box is empty again.
            QCOMPARE(dialog.CalendarList->count(), 4);
            QCOMPARE(dialog.CalendarList->currentRow(), 2);
            QCOMPARE(dialog.CalendarList->currentItem()->text(), Qu("Family 家族"));
            QCOMPARE(dialog.CalendarList->currentItem()->toolTip(), QStringLiteral("http://127.0.0.1:1/alice/family/"));
            QVERIFY(dialog.NewNameEdit->text().isEmpty() && !dialog.NewNameEdit->isEnabled());
        };
        t.program.SetUpForm()->ServerButtonClick();
        QCOMPARE(t.program.state.settings.SYNCURL, std::string("http://127.0.0.1:1/alice/family/"));
        QTRY_VERIFY(!t.program.ServerRunning());

        // Made, then the set-up fails (vdirsyncer refuses): the calendar is listed
        // and chosen all the same, and trying again sets it up without making a second one.
        folder.WriteBytes("FAIL", "");
        t.program.showModal = [&](QDialog& d) {
            auto& dialog = dynamic_cast<ServerDialog&>(d);
            dialog.PasswordEdit->setText(QStringLiteral("pw"));
            dialog.TestButtonClick();
            QTRY_VERIFY(!dialog.Busy());
            dialog.CalendarList->setCurrentRow(dialog.CalendarList->count() - 1);
            dialog.NewNameEdit->setText(QStringLiteral("Trips"));
            dialog.SetUpButtonClick();
            QTRY_VERIFY(!dialog.Busy());
            QVERIFY2(!dialog.ResultLabel->text().contains(Qu("と同期する設定をしました")), qPrintable(dialog.ResultLabel->text()));
            QCOMPARE(dialog.CalendarList->currentItem()->text(), QStringLiteral("Trips"));
            QVERIFY(dialog.NewNameEdit->text().isEmpty());
            QFile::remove(QString::fromStdString(folder.Path() + "FAIL"));
            dialog.SetUpButtonClick();
            QTRY_VERIFY(!dialog.Busy());
            QVERIFY2(dialog.ResultLabel->text().contains(Qu("と同期する設定をしました")), qPrintable(dialog.ResultLabel->text()));
        };
        t.program.SetUpForm()->ServerButtonClick();
        QCOMPARE(t.program.state.settings.SYNCURL, std::string("http://127.0.0.1:1/alice/trips/"));
        QCOMPARE(Log(folder).count(QStringLiteral("<D:displayname>Trips</D:displayname>")), 1);
        QVERIFY2(Log(folder).contains(QStringLiteral("MKCALENDAR")) && Log(folder).contains(Qu("<D:displayname>Family 家族</D:displayname>")),
                 qPrintable(Log(folder)));
        QTRY_VERIFY(!t.program.ServerRunning());

        // The user's own configuration instead: a pair the file does not name is refused, then theirs is run.
        const std::string conf = folder.Path() + "own.conf";
        t.program.showModal = [&](QDialog& d) {
            auto& dialog = dynamic_cast<ServerDialog&>(d);
            QVERIFY(!dialog.PairCheckBox->isChecked() && !dialog.PairButton->isEnabled());
            dialog.PairCheckBox->click();
            QVERIFY(dialog.ConfigEdit->isEnabled() && dialog.PairButton->isEnabled() && !dialog.UrlEdit->isEnabled());
            dialog.ConfigEdit->setText(QString::fromStdString(conf));
            dialog.PairEdit->setText(QStringLiteral("theirs"));
            dialog.PairButton->click();
            QVERIFY2(dialog.ResultLabel->text().contains(Qu("ペア theirs がありません")), qPrintable(dialog.ResultLabel->text()));
            dialog.PairEdit->setText(QStringLiteral("mine"));
            dialog.PairButton->click();
        };
        t.program.SetUpForm()->ServerButtonClick();
        const QString ini = FileText(folder, "Quendari.ini");
        QVERIFY2(ini.contains(QStringLiteral("SYNCPAIR=mine")) && ini.contains(QString::fromStdString("SYNCCONF=" + conf)) &&
                     ini.contains(QStringLiteral("SYNCURL=\r\n")),
                 qPrintable(ini));
        QTRY_VERIFY(!t.program.ServerRunning());
        QVERIFY2(Log(folder).contains(QString::fromStdString("fake-vdirsyncer -c " + conf + " sync -- mine")), qPrintable(Log(folder)));
        // Opened again, the dialog shows the pair; unticked, the pair is off.
        t.program.showModal = [&](QDialog& d) {
            auto& dialog = dynamic_cast<ServerDialog&>(d);
            QVERIFY(dialog.PairCheckBox->isChecked() && dialog.OnCheckBox->isChecked());
            QCOMPARE(dialog.PairEdit->text(), QStringLiteral("mine"));
            dialog.PairCheckBox->click();
        };
        t.program.SetUpForm()->ServerButtonClick();
        QVERIFY(t.program.state.settings.SYNCPAIR.empty() && !ServerSyncOn(t.program.state));
        QVERIFY(t.dialogs.errors.empty());
    }

    void aWakeFromSleepSyncsAtOnceEvenOnTheSameDay()
    {
        FolderFixture folder;
        folder.WriteLines("Quendari.dat", {"24/05/08 00 1 歯医者"});
        folder.WriteLines("Quendari.ini", {"[INIT]", "CALDIR=cal", "SYNCURL=http://127.0.0.1:1/alice/calendar/", "SYNCUSR=alice"});
        TestProgram t(folder, 2024y / 5 / 8, 9);
        t.program.serverTools = StandIns(folder);
        t.program.StartDayWatch(QDBusConnection(QStringLiteral("no-bus")));
        t.program.ScheduleServerSync();
        const auto runs = [&] { return Log(folder).count(QStringLiteral("fake-vdirsyncer ")); };
        QTRY_VERIFY(!t.program.ServerRunning());
        QCOMPARE(runs(), 1);
        DayWatch& watch = *t.program.dayWatch;

        // A minute as the machine ran it: nothing.
        t.clock.Set(MakeLocalTime(2024y / 5 / 8, 9, 1));
        watch.Tick();
        QVERIFY(!t.program.ServerRunning());
        // Four hours on the wall clock in one minute's check: the machine slept.
        t.clock.Set(MakeLocalTime(2024y / 5 / 8, 13, 2));
        watch.Tick();
        QVERIFY(t.program.ServerRunning());
        QTRY_VERIFY(!t.program.ServerRunning());
        QCOMPARE(runs(), 2);
        // logind's word of a wake, and the next minute's check does not count it again.
        t.clock.Set(MakeLocalTime(2024y / 5 / 8, 18, 0));
        QVERIFY(QMetaObject::invokeMethod(&watch, "PrepareForSleep", Q_ARG(bool, false)));
        QVERIFY(t.program.ServerRunning());
        QTRY_VERIFY(!t.program.ServerRunning());
        watch.Tick();
        QVERIFY(!t.program.ServerRunning());
        QCOMPARE(runs(), 3);
        // A wake on a new day syncs once, with the day's move.
        t.clock.Set(MakeLocalTime(2024y / 5 / 9, 7, 0));
        watch.Tick();
        QTRY_VERIFY(!t.program.ServerRunning());
        QCOMPARE(t.program.state.today.text, std::string("2024/05/09"));
        QCOMPARE(runs(), 4);
    }

    void syncNowRunsWithoutTheWindowWaitingAndTellsAFailure()
    {
        FolderFixture folder;
        folder.WriteLines("Quendari.dat", {"24/05/08 00 1 歯医者"});
        folder.WriteLines("Quendari.ini", {"[INIT]", "CALDIR=cal", "SYNCURL=http://127.0.0.1:1/alice/calendar/", "SYNCUSR=alice"});
        folder.WriteBytes("FAIL", "");
        TestProgram t(folder, 2024y / 5 / 8, 9);
        t.program.serverTools = StandIns(folder);
        QCOMPARE(t.program.SetUpForm()->ServerStatusLabel->toolTip(), Qu("サーバーとはまだ同期していません"));
        QCOMPARE(t.program.mainForm->ServerLabel->text(), Qu("⇅ 未同期"));

        QTest::mouseClick(t.program.SetUpForm()->SyncNowButton, Qt::LeftButton);
        // The click came back while vdirsyncer still runs, and says so.
        QVERIFY(t.program.ServerRunning());
        QVERIFY(!t.program.SetUpForm()->SyncNowButton->isEnabled());
        QCOMPARE(t.program.SetUpForm()->ServerStatusLabel->toolTip(), Qu("サーバーと同期しています..."));
        // A second ask meanwhile runs once more afterwards, not alongside.
        t.program.SyncServer();
        QTRY_VERIFY(!t.program.ServerRunning() && Log(folder).count(QStringLiteral("fake-vdirsyncer ")) == 2);
        QTRY_VERIFY(!t.program.ServerRunning());

        // By hand, the failure comes in a box too, with vdirsyncer's reason after the sentence.
        QCOMPARE(t.dialogs.errors.size(), size_t(1));
        QCOMPARE(t.dialogs.errors[0],
                 "サーバーに入れませんでした。ユーザー名かパスワードが違います。\nerror: Unknown error occurred for q: 401, message='Unauthorized'");
        QCOMPARE(t.program.SetUpForm()->ServerStatusLabel->toolTip(),
                 Qu("前回のサーバー同期 2024/05/08 09:00：サーバーに入れませんでした。ユーザー名かパスワードが違います。"));
        QCOMPARE(t.program.mainForm->ServerLabel->text(), Qu("⚠ 同期できません"));
        QVERIFY(t.program.SetUpForm()->SyncNowButton->isEnabled());
    }
};

QTEST_MAIN(ServerSyncTest)
#include "server_sync_test.moc"
