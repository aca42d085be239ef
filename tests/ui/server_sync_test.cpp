// The CalDAV server from the windows: the set-up dialog (the password into
// the secret store), "今すぐ同期" running vdirsyncer without the window
// waiting, and the last sync told on the settings page and in the main
// window with a name for screen readers. secret-tool, curl and vdirsyncer
// are stand-in scripts here; tests/cli/server_test.sh runs the real ones.
#include <QtTest>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "TestSupport.h"
#include "ui/mainwin/TMainForm.h"
#include "ui/setup/ServerDialog.h"
#include "ui/setup/TSetUpForm.h"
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
    tools.curl = Script(folder, "fake-curl", "printf 207\n");
    // Fails with vdirsyncer's words while FAIL exists; a short wait, as a network would take.
    tools.vdirsyncer = Script(folder, "fake-vdirsyncer",
                              "sleep 0.3\nif [ -e \"" + folder.Path() +
                                  "FAIL\" ]; then echo \"error: Unknown error occurred for q: 401, message='Unauthorized'\"; exit 1; fi\n");
    tools.keepBoth = "/bin/true";
    return tools;
}

QString Log(const FolderFixture& folder) { return FileText(folder, "LOG"); }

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
            QVERIFY(!dialog.OnCheckBox->isChecked());
            dialog.UrlEdit->setText(QStringLiteral("http://127.0.0.1:1/alice/calendar/"));
            dialog.UserEdit->setText(QStringLiteral("alice"));
            dialog.PasswordEdit->setText(QStringLiteral("pa ss\"word"));
            QTest::mouseClick(dialog.TestButton, Qt::LeftButton);
            QVERIFY(dialog.Busy());
            QVERIFY(!dialog.TestButton->isEnabled());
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
        QVERIFY2(ini.contains(QStringLiteral("SYNCURL=http://127.0.0.1:1/alice/calendar/")) && ini.contains(QStringLiteral("SYNCUSR=alice")),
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
