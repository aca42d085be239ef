// A new day while the program runs, and the desktop notification of the day:
// the program on a private session bus with a stand-in notification service
// (tests/notify/notification_stub), its clock moved by the test.
#include <QDBusConnection>
#include <QDBusMessage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "TestSupport.h"
#include "core/mainwin/PastEntries.h"
#include "notify/DesktopNotifier.h"
#include "ui/setup/TSetUpForm.h"
#include "ui/shell/DayWatch.h"

using namespace quendaris;
using namespace quendaris::testing;
using namespace std::chrono;

namespace {

const char* const kBusName = "notify-test-bus";

// A dbus-daemon of the test's own; it also stands for the system bus, where logind tells of a wake.
class PrivateBus {
public:
    PrivateBus()
    {
        daemon_.start(QStringLiteral("dbus-daemon"),
                      {QStringLiteral("--config-file=" QUENDARIS_PRIVATE_BUS_CONF), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        if (!daemon_.waitForStarted(5000)) return;
        while (!daemon_.canReadLine() && daemon_.waitForReadyRead(5000)) {}
        address = QString::fromUtf8(daemon_.readLine()).trimmed();
        if (!address.isEmpty()) connection = QDBusConnection::connectToBus(address, QLatin1String(kBusName));
    }
    ~PrivateBus()
    {
        QDBusConnection::disconnectFromBus(QLatin1String(kBusName));
        daemon_.kill();
        daemon_.waitForFinished();
    }
    bool Connected() const { return connection && connection->isConnected(); }

    QString address;
    std::optional<QDBusConnection> connection;

private:
    QProcess daemon_;
};

// The stand-in notification service; what it was told, one map per Notify.
class Stub {
public:
    explicit Stub(const PrivateBus& bus)
    {
        record_ = dir_.filePath(QStringLiteral("record"));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address);
        process_.setProcessEnvironment(env);
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(QStringLiteral(QUENDARIS_NOTIFICATION_STUB), {record_});
        ready = QTest::qWaitFor([this] { return QFile::exists(record_ + QStringLiteral(".ready")); }, 10000);
    }
    ~Stub()
    {
        process_.kill();
        process_.waitForFinished();
    }

    QList<QMap<QString, QString>> Records() const
    {
        QFile f(record_);
        QList<QMap<QString, QString>> out;
        if (!f.open(QIODevice::ReadOnly)) return out;
        QMap<QString, QString> block;
        for (const QString& line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            if (line == QLatin1String("--")) {
                out << block;
                block.clear();
                continue;
            }
            const qsizetype eq = line.indexOf(QLatin1Char('='));
            block.insert(line.left(eq), line.mid(eq + 1));
        }
        return out;
    }
    bool WaitForRecords(qsizetype n) const
    {
        return QTest::qWaitFor([&] { return Records().size() >= n; }, 5000) && Records().size() == n;
    }

    // As the user choosing an action, or as logind after a wake.
    void Call(const PrivateBus& bus, const char* method, const QVariantList& args = {}) const
    {
        QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/stub"),
                                                           QStringLiteral("org.quendaris.TestStub"), QLatin1String(method));
        call.setArguments(args);
        bus.connection->call(call);
    }

    bool ready = false;

private:
    QTemporaryDir dir_;
    QString record_;
    QProcess process_;
};

// The program's own warnings (the missing service is told there), kept for the test.
QStringList warnings;
void KeepWarnings(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtWarningMsg && text.startsWith(QLatin1String("quendaris"))) warnings << text;
}

QString Title(const char* date) { return Qu("今日（") + Qu(date) + Qu("）の予定です"); }

}  // namespace

class NotifyTest : public QObject {
    Q_OBJECT
    std::unique_ptr<PrivateBus> bus_;

    // A program with these entries on the given moment, NOTIFY as given and the
    // built-in events left out, whose notifications go to the private bus; its
    // first view built.
    std::unique_ptr<TestProgram> Started(const FolderFixture& folder, const std::vector<std::string>& entries, LocalTime now,
                                         bool notify = true)
    {
        folder.WriteLines("Quendari.dat", entries);
        folder.WriteLines("Quendari.ini", {"[INIT]", "ONEVENT=1", notify ? "NOTIFY=1" : "NOTIFY=0"});
        auto t = std::make_unique<TestProgram>(folder, DateOf(now));
        t->clock.Set(now);
        t->program.UseNotifier(std::make_unique<DesktopNotifier>(*bus_->connection));
        t->program.mainForm->FormActivate();
        return t;
    }

private slots:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty())
            QSKIP("dbus-daemon is not installed (Debian package dbus-daemon)");
        bus_ = std::make_unique<PrivateBus>();
        QVERIFY2(bus_->Connected(), "the private bus did not start");
    }
    void cleanupTestCase() { bus_.reset(); }

    void startUpTellsTheDayWithTheOptionOn()
    {
        Stub stub(*bus_);
        QVERIFY(stub.ready);
        FolderFixture folder;
        auto t = Started(folder, {"24/05/08 00 1 歯医者 & <検診>", "24/05/09 00 1 会議"}, MakeLocalTime(2024y / 5 / 8, 8));
        QVERIFY(stub.WaitForRecords(1));
        const auto r = stub.Records()[0];
        QCOMPARE(r["app"], QStringLiteral("QUENDARIS32"));
        QCOMPARE(r["icon"], QStringLiteral("quendaris32"));
        QCOMPARE(r["replaces"], QStringLiteral("0"));
        QCOMPARE(r["title"], Title("２０２４年５月８日 水曜日"));
        // A service without markup gets the text as it is.
        QCOMPARE(r["body"], Qu("予定は １ 件です．\\n歯医者 & <検診>"));
        QCOMPARE(r["actions"], Qu("default,開く,open,予定を見る"));
        QCOMPARE(r["hints"], QStringLiteral("desktop-entry,urgency"));
        // Told once: later activations (a dialog closed) tell nothing.
        t->program.mainForm->FormActivate();
        t->program.mainForm->RefreshMainView();
        QTest::qWait(100);
        QCOMPARE(stub.Records().size(), 1);
    }

    void withTheOptionOffNothingIsSent()
    {
        Stub stub(*bus_);
        QVERIFY(stub.ready);
        FolderFixture folder;
        auto t = Started(folder, {"24/05/08 00 1 歯医者", "24/05/09 00 1 会議"}, MakeLocalTime(2024y / 5 / 8, 8), false);
        QVERIFY(t->program.MoveToNewDay(2024y / 5 / 9));
        // Switched on as its check box does: from then on a new day with something to tell is told.
        t->program.SetUpForm()->NtfCheckBox->click();
        QVERIFY(t->program.MoveToNewDay(2024y / 5 / 10));
        QVERIFY(t->program.MoveToNewDay(2024y / 5 / 9));
        QVERIFY(stub.WaitForRecords(1));
        QCOMPARE(stub.Records()[0]["title"], Title("２０２４年５月９日 木曜日"));
    }

    void aFakedMidnightMovesEveryWindowToTheNewDay()
    {
        Stub stub(*bus_);
        QVERIFY(stub.ready);
        FolderFixture folder;
        auto t = Started(folder, {"24/05/08 00 1 歯医者", "24/05/09 00 1 会議", "@@/@@/W5 00 4 燃えるゴミ"},
                         MakeLocalTime(2024y / 5 / 8, 23, 59) + seconds{59});
        TMainForm* f = t->program.mainForm;
        QVERIFY(stub.WaitForRecords(1));
        QVERIFY(CountPastEntries(t->program.state.schedule, t->program.state.today).empty());
        // An entry being typed in the setup window.
        TSetUpForm* setUp = t->program.SetUpForm();
        setUp->ShowPage(0);
        setUp->SpeedButtonUCClick();
        QTest::keyClicks(setUp->InputEdit, QStringLiteral("half typed"));

        t->program.StartDayWatch(*bus_->connection);
        QVERIFY(t->program.dayWatch->MidnightIn() > 0 && t->program.dayWatch->MidnightIn() <= 1000);
        t->clock.Set(MakeLocalTime(2024y / 5 / 9));
        QVERIFY(stub.WaitForRecords(2));

        QCOMPARE(Shown(*f), (QStringList{Qu("会議"), Qu("燃えるゴミ")}));
        QCOMPARE(f->DateLabel->text(), Title("２０２４年５月９日 木曜日"));
        const auto r = stub.Records()[1];
        QCOMPARE(r["title"], Title("２０２４年５月９日 木曜日"));
        QCOMPARE(r["replaces"], stub.Records()[0]["id"]);  // yesterday's notification gives way
        // The past-entries question at closing reads the new day.
        QCOMPARE(CountPastEntries(t->program.state.schedule, t->program.state.today), std::vector<std::string>{Sj("24/05/08 00 1 歯医者")});
        QCOMPARE(setUp->InputEdit->text(), QStringLiteral("half typed"));
        QCOMPARE(setUp->YearEdit->text(), QStringLiteral("24"));
        // Armed again for the next midnight.
        QVERIFY(t->program.dayWatch->MidnightIn() > 23 * 3600 * 1000);
    }

    void aWakeTwoDaysLaterMovesTheWeekViewAndTellsTheDay()
    {
        Stub stub(*bus_);
        QVERIFY(stub.ready);
        FolderFixture folder;
        auto t = Started(folder, {"24/05/09 00 1 会議", "24/05/17 00 1 旅行の準備", "@@/@@/10 00 3 月例会"},
                         MakeLocalTime(2024y / 5 / 8, 22));
        TMainForm* f = t->program.mainForm;
        f->WeekButtonClick();
        QCOMPARE(Shown(*f), (QStringList{Qu("[2024/05/09木曜]◇ 会議"), Qu("[2024/05/10金曜]◎ 月例会")}));
        t->program.StartDayWatch(*bus_->connection);

        // Asleep from 22:00 until two days later: the midnight timer has not fired, logind says the machine woke.
        t->clock.Set(MakeLocalTime(2024y / 5 / 10, 7, 30));
        stub.Call(*bus_, "Wake");
        QVERIFY(QTest::qWaitFor([&] { return stub.Records().size() == 1; }, 5000));
        QVERIFY(QTest::qWaitFor([&] { return Shown(*f) == QStringList{Qu("[2024/05/17金曜]◇ 旅行の準備")}; }, 5000));
        QVERIFY(!f->WeekButton->isEnabled());  // still the week view
        QCOMPARE(f->DateLabel->text(), Qu("明日から２０２４年５月１７日（金曜日）までの予定です"));
        // The 8th had nothing to tell: the 10th's is the first notification.
        QCOMPARE(stub.Records()[0]["title"], Title("２０２４年５月１０日 金曜日"));
    }

    void anEmptyDayTellsNothing()
    {
        Stub stub(*bus_);
        QVERIFY(stub.ready);
        FolderFixture folder;
        auto t = Started(folder, {"24/05/09 00 1 会議"}, MakeLocalTime(2024y / 5 / 8, 8));
        QVERIFY(Shown(*t->program.mainForm).isEmpty());
        // The next day's notification is the first the service hears of.
        QVERIFY(t->program.MoveToNewDay(2024y / 5 / 9));
        QVERIFY(stub.WaitForRecords(1));
        QCOMPARE(stub.Records()[0]["title"], Title("２０２４年５月９日 木曜日"));
        QCOMPARE(stub.Records()[0]["replaces"], QStringLiteral("0"));
    }

    void theNotificationsActionRaisesTheWindow_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("ours");
        QTest::newRow("click") << QStringLiteral("default") << true;
        QTest::newRow("named action") << QStringLiteral("open") << true;
        QTest::newRow("another program's notification") << QStringLiteral("default") << false;
    }
    void theNotificationsActionRaisesTheWindow()
    {
        QFETCH(QString, key);
        QFETCH(bool, ours);
        Stub stub(*bus_);
        QVERIFY(stub.ready);
        FolderFixture folder;
        auto t = Started(folder, {"24/05/08 00 1 歯医者"}, MakeLocalTime(2024y / 5 / 8, 8));
        TMainForm* f = t->program.mainForm;
        f->show();
        QVERIFY(stub.WaitForRecords(1));
        f->showMinimized();
        QVERIFY(f->isMinimized());

        // The service's answer reached the program: the notification is known as its own.
        QVERIFY(QTest::qWaitFor([&] { return t->program.Notifier().LastShown() != 0; }, 5000));
        const uint id = stub.Records()[0]["id"].toUInt() + (ours ? 0 : 1);
        stub.Call(*bus_, "Invoke", {QVariant::fromValue(id), key});
        if (ours) {
            QVERIFY(QTest::qWaitFor([f] { return !f->isMinimized() && f->isActiveWindow(); }, 5000));
        } else {
            QTest::qWait(200);
            QVERIFY(f->isMinimized());
        }
        f->hide();
    }

    void withoutAServiceNothingFailsAndOneLineIsSaid()
    {
        warnings.clear();
        const QtMessageHandler previous = qInstallMessageHandler(KeepWarnings);
        FolderFixture folder;
        auto t = Started(folder, {"24/05/08 00 1 歯医者", "24/05/09 00 1 会議"}, MakeLocalTime(2024y / 5 / 8, 8));
        const QString said = QStringLiteral("quendaris: no desktop notification: no desktop notification service is running");
        const bool told = QTest::qWaitFor([&] { return !warnings.isEmpty(); }, 5000);
        qInstallMessageHandler(previous);
        QVERIFY(told);
        QCOMPARE(warnings, QStringList{said});
        QVERIFY(t->dialogs.informs.empty() && t->dialogs.errors.empty());
        QCOMPARE(Shown(*t->program.mainForm), QStringList{Qu("歯医者")});

        // A service that comes later hears of the next day.
        Stub stub(*bus_);
        QVERIFY(stub.ready);
        QVERIFY(t->program.MoveToNewDay(2024y / 5 / 9));
        QVERIFY(stub.WaitForRecords(1));
        QCOMPARE(stub.Records()[0]["title"], Title("２０２４年５月９日 木曜日"));
    }
};

QTEST_MAIN(NotifyTest)
#include "notify_test.moc"
