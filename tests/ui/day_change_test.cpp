// The date changing while the program runs, seen in the windows: the clock
// is the test's, and the watch is asked to look as its timers would.
#include <QDBusConnection>
#include <QDialog>
#include <QtTest>

#include "TestSupport.h"
#include "ui/mainwin/TMainForm.h"
#include "ui/shell/DayWatch.h"

using namespace quendaris;
using namespace quendaris::testing;
using namespace std::chrono;

class DayChangeTest : public QObject {
    Q_OBJECT
    // No bus: the watch then hears of no wake and relies on its timers.
    static QDBusConnection NoBus() { return QDBusConnection(QStringLiteral("no-bus")); }

private slots:
    void aNewYearBringsItsBuiltInRowsAndHolidays()
    {
        FolderFixture folder;
        folder.WriteLines("Quendari.dat", {"@@/@@/W4 00 4 ゴミ出し"});
        folder.WriteLines("Quendari.ini", {"[INIT]", "HOLIDAY=1", "DSPMESG=0"});
        TestProgram t(folder, 2024y / 12 / 31, 23, 59);
        TMainForm* f = t.program.mainForm;
        f->FormActivate();
        QVERIFY(!Shown(*f).contains(Qu("ゴミ出し")));  // a Tuesday
        t.program.StartDayWatch(NoBus());

        t.clock.Set(MakeLocalTime(2025y / 1 / 1));
        t.program.dayWatch->Check();
        const QStringList shown = Shown(*f);
        QVERIFY2(!shown.isEmpty() && shown.first() == Qu("★★今日は元日です"), qPrintable(shown.join(QLatin1Char('|'))));
        QVERIFY(shown.contains(Qu("ゴミ出し")));
        QCOMPARE(shown.last(), Qu("☆新年あけましておめでとうございます☆"));
        QCOMPARE(f->DateLabel->text(), Qu("今日（２０２５年１月１日 水曜日）の予定です"));
        QCOMPARE(t.program.state.today.text, std::string("2025/01/01"));
        QCOMPARE(t.program.state.builtIns, LoadBuiltInEvents(2025));
    }

    void aQuestionOpenAtMidnightHoldsTheOldDayUntilItIsAnswered()
    {
        FolderFixture folder;
        folder.WriteLines("Quendari.dat", {"24/05/09 00 1 会議"});
        folder.WriteLines("Quendari.ini", {"[INIT]", "DSPMESG=0", "ONEVENT=1"});
        TestProgram t(folder, 2024y / 5 / 8, 23, 59);
        TMainForm* f = t.program.mainForm;
        f->FormActivate();
        t.program.StartDayWatch(NoBus());
        t.clock.Set(MakeLocalTime(2024y / 5 / 9));

        QDialog question;
        question.setModal(true);
        question.show();
        t.program.dayWatch->Check();
        QCOMPARE(t.program.state.today.text, std::string("2024/05/08"));
        QVERIFY(Shown(*f).isEmpty());

        question.close();
        t.program.dayWatch->Check();  // the next minute's look
        QCOMPARE(t.program.state.today.text, std::string("2024/05/09"));
        QCOMPARE(Shown(*f), QStringList{Qu("会議")});
    }
};

QTEST_MAIN(DayChangeTest)
#include "day_change_test.moc"
