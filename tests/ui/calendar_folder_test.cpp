// The calendar folder in the windows: its events the six kinds cannot hold
// shown read-only in both views, marked and named for screen readers.
#include <QItemSelectionModel>
#include <QtTest>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <cstdio>

#include "TestSupport.h"
#include "core/calendar/CalendarFolder.h"
#include "core/shell/CalendarPass.h"
#include "ui/mainwin/TMainForm.h"
#include "ui/mainwin/TMonthForm.h"
#include "ui/setup/TSetUpForm.h"
#include "ui/shell/Fonts.h"
#include "ui/shell/QtText.h"

using namespace quendaris;
using namespace quendaris::testing;
using namespace std::chrono;

namespace {

// A file of the calendar folder as another program writes it.
void Outside(const FolderFixture& folder, const char* name, const std::string& props)
{
    folder.WriteBytes((std::string("cal/") + name).c_str(),
                      "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//other//EN\r\nBEGIN:VEVENT\r\nUID:" + std::string(name) +
                          "\r\nDTSTAMP:20240501T000000Z\r\n" + props + "END:VEVENT\r\nEND:VCALENDAR\r\n");
}

// The same written as the folder's programs write: a temporary file renamed over it.
void OutsideByRename(const FolderFixture& folder, const char* name, const std::string& props)
{
    const std::string temp = std::string(".") + name + ".tmp";
    Outside(folder, temp.c_str(), props);
    const std::string cal = folder.Path() + "cal/";
    QCOMPARE(std::rename((cal + temp).c_str(), (cal + name).c_str()), 0);
}

size_t IcsFiles(const FolderFixture& folder) { return ListCalendarFolder(folder.Path() + "cal").files.size(); }

}  // namespace

class CalendarFolderTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { InstallFontSubstitutions(); }

    void readOnlyEventsAreShownMarkedAndNamedButNeverCompleted()
    {
        FolderFixture folder;
        folder.WriteLines("Quendari.dat", {"24/05/08 00 1 歯医者", "24/05/10 00 1 会議"});
        TestProgram t(folder, 2024y / 5 / 8, 9);
        t.program.state.calendarRows = {{2024y / 5 / 8, "10:30", Sj("打合せ")}, {2024y / 5 / 10, "", Sj("ヨガ")}};
        TMainForm* f = t.program.mainForm;
        f->FormActivate();
        QCOMPARE(Shown(*f), QStringList({Qu("歯医者"), Qu("◆10:30 打合せ")}));
        const QModelIndex row = f->MainListBox->model()->index(1, 0);
        QCOMPARE(row.data(Qt::AccessibleTextRole).toString(), Qu("予定表の予定（ここでは変更できません） 10:30 打合せ"));
        QCOMPARE(f->MainListBox->model()->index(0, 0).data(Qt::AccessibleTextRole).toString(), Qu("歯医者"));

        // Chosen, it offers neither 完了 nor the postpone row.
        f->MainListBox->selectionModel()->select(row, QItemSelectionModel::ClearAndSelect);
        QVERIFY(!f->DelSpeedButton->isEnabled());
        f->MainListBox->selectionModel()->select(f->MainListBox->model()->index(0, 0), QItemSelectionModel::ClearAndSelect);
        QVERIFY(f->DelSpeedButton->isEnabled());

        QTest::mouseClick(f->WeekButton, Qt::LeftButton);
        QCOMPARE(Shown(*f), QStringList({Qu("[2024/05/10金曜]◇ 会議"), Qu("[2024/05/10金曜]◆ ヨガ")}));
        f->MainListBox->selectionModel()->select(f->MainListBox->model()->index(1, 0), QItemSelectionModel::ClearAndSelect);
        QVERIFY(!f->DelSpeedButton->isEnabled());
        QCOMPARE(f->MainListBox->model()->index(1, 0).data(Qt::AccessibleTextRole).toString(),
                 Qu("[2024/05/10金曜]予定表の予定（ここでは変更できません） ヨガ"));
        QVERIFY(t.dialogs.informs.empty());
    }

    void theSettingsPageSwitchesTheFolderOnAndOff()
    {
        FolderFixture folder;
        folder.WriteLines("Quendari.dat", {"24/05/08 00 1 歯医者", "@@/@@/W2 00 4 ゴミ出し"});
        QDir(QString::fromStdString(folder.Path())).mkdir(QStringLiteral("cal"));
        Outside(folder, "timed.ics", "DTSTART:20240508T103000\r\nSUMMARY:会議\r\n");
        TestProgram t(folder, 2024y / 5 / 8, 9);
        TSetUpForm* s = t.program.SetUpForm();
        TMainForm* f = t.program.mainForm;
        f->FormActivate();
        QVERIFY(!s->CalCheckBox->isChecked());
        QCOMPARE(s->CalCheckBox->accessibleName(), Qu("予定表フォルダーと同期する"));
        QCOMPARE(s->CalFolderButton->accessibleName(), Qu("予定表フォルダーを選ぶ"));

        // Cancelling the chooser leaves it off.
        int asked = 0;
        std::optional<QString> answer;
        s->folderChooser = [&](QWidget*, const QString&) {
            ++asked;
            return answer;
        };
        s->CalCheckBox->click();
        QCOMPARE(asked, 1);
        QVERIFY(!s->CalCheckBox->isChecked());
        QVERIFY(t.program.state.settings.CALDIR.empty());

        answer = QString::fromStdString(folder.Path() + "cal");
        s->CalCheckBox->click();
        QVERIFY(s->CalCheckBox->isChecked());
        QCOMPARE(s->CalFolderEdit->text(), *answer);
        QCOMPARE(IcsFiles(folder), size_t(3));  // both entries and the other program's file
        QCOMPARE(Shown(*f), QStringList({Qu("歯医者"), Qu("◆10:30 会議")}));
        QVERIFY(t.dialogs.errors.empty());
        // Saved like every option, and asked about when closing unsaved.
        QVERIFY(!SettingsUnchanged(t.program.state.paths.ini, t.program.state.settings));
        s->SaveSpeedButtonClick();
        QVERIFY(FileText(folder, "Quendari.ini").contains(Qu("CALDIR=") + *answer));

        // Off: the folder is left as it is, its events are no longer shown; the box remembers the folder.
        s->CalCheckBox->click();
        QVERIFY(t.program.state.settings.CALDIR.empty());
        QCOMPARE(Shown(*f), QStringList({Qu("歯医者")}));
        QCOMPARE(IcsFiles(folder), size_t(3));
        s->CalCheckBox->click();
        QCOMPARE(asked, 2);  // on again without asking
    }

    void theFolderIsReadAtStartAndAtANewDay()
    {
        FolderFixture folder;
        folder.WriteLines("Quendari.dat", {"24/05/08 00 1 歯医者"});
        folder.WriteBytes("Quendari.ini", "[INIT]\r\nCALDIR=cal\r\nSAVEHIS=1\r\n");
        {
            // In step once, then a phone adds an event and changes one.
            AppState before;
            PrepareStartup(before, 2024y / 5 / 8, folder.Path());
            LoadSchedule(before);
            QVERIFY(!RunCalendarPass(before, PassMode::Full).error);
        }
        Outside(folder, "phone.ics", "DTSTART;VALUE=DATE:20240509\r\nRRULE:FREQ=WEEKLY\r\nSUMMARY:ヨガ\r\n");
        Outside(folder, "timed.ics", "DTSTART:20240509T183000\r\nSUMMARY:食事会\r\n");
        TestProgram t(folder, 2024y / 5 / 8, 9);
        QCOMPARE(ListTexts(t.program.SetUpForm()->SchdListBox), QStringList({Qu("24/05/08 00 1 歯医者"), Qu("@@/@@/W5 00 4 ヨガ")}));
        TMainForm* f = t.program.mainForm;
        f->FormActivate();
        QCOMPARE(Shown(*f), QStringList({Qu("歯医者")}));
        QVERIFY(t.program.state.undo.CanUndo());  // what came in can be taken back

        t.clock.Set(MakeLocalTime(2024y / 5 / 9, 0, 1));
        QVERIFY(t.program.MoveToNewDay(2024y / 5 / 9));
        QCOMPARE(Shown(*f), QStringList({Qu("ヨガ"), Qu("◆18:30 食事会")}));
        // The legend names the mark while a folder is set.
        f->MainImageClick();
        QVERIFY(t.dialogs.informs.back().ends_with("◆＝予定表フォルダーの予定（ここでは変更できません）"));
        QVERIFY(t.dialogs.errors.empty());

        // The chooser opens on the folder the settings file names, taken from the data folder.
        QString start;
        t.program.SetUpForm()->folderChooser = [&](QWidget*, const QString& from) {
            start = from;
            return std::optional<QString>();
        };
        t.program.SetUpForm()->CalFolderButton->click();
        QCOMPARE(start, QString::fromStdString(folder.Path() + "cal"));
        QCOMPARE(t.program.state.settings.CALDIR, std::string("cal"));
    }

    void theMonthOverviewListsReadOnlyEventsOnEveryDayOfAnyMonth()
    {
        FolderFixture folder;
        folder.WriteLines("Quendari.dat", {"24/05/08 00 1 歯医者"});
        folder.WriteBytes("Quendari.ini", "[INIT]\r\nCALDIR=cal\r\nDSPMESG=0\r\n");
        QVERIFY(QDir().mkpath(QString::fromStdString(folder.Path() + "cal")));
        // A weekly evening class from a phone: timed, so the six kinds cannot hold it.
        Outside(folder, "class.ics", "DTSTART:20240509T183000\r\nRRULE:FREQ=WEEKLY;COUNT=6\r\nSUMMARY:教室\r\n");
        TestProgram t(folder, 2024y / 5 / 8, 9);
        t.program.mainForm->FormActivate();
        TMonthForm& month = t.program.MonthForm();
        const auto listed = [&](year_month_day day) { return Texts(month.ListingOf(day).rows); };
        // Beyond the main window's eight days, and in the next month, until the rule ends.
        QCOMPARE(listed(2024y / 5 / 8), QStringList({Qu("歯医者")}));
        QCOMPARE(listed(2024y / 5 / 30), QStringList({Qu("◆18:30 教室")}));
        QCOMPARE(listed(2024y / 6 / 13), QStringList({Qu("◆18:30 教室")}));
        QVERIFY(listed(2024y / 6 / 20).isEmpty());
        QVERIFY(listed(2024y / 5 / 29).isEmpty());
        // Marked in the calendar, yet the day has no entry of this program to open.
        month.Open();
        month.Calendar->setSelectedDate(QDate(2024, 5, 30));
        QTRY_VERIFY(month.Marked());
        QVERIFY(month.Calendar->dateTextFormat(QDate(2024, 5, 23)).fontUnderline());
        QVERIFY(!month.Calendar->dateTextFormat(QDate(2024, 5, 22)).fontUnderline());
        QCOMPARE(ListTexts(month.DayListBox), QStringList({Qu("◆18:30 教室")}));
        QCOMPARE(month.DayListBox->model()->index(0, 0).data(Qt::AccessibleTextRole).toString(),
                 Qu("予定表の予定（ここでは変更できません） 18:30 教室"));
        QVERIFY(!month.SetUpButton->isEnabled());

        // The phone drops the class: the overview follows the next pass.
        QVERIFY(QFile::remove(QString::fromStdString(folder.Path() + "cal/class.ics")));
        t.program.SyncCalendar(true);
        QTRY_VERIFY(listed(2024y / 5 / 30).isEmpty());
        month.close();
    }

    void whatOthersWriteIntoTheFolderComesInWhileTheWindowsRun()
    {
        FolderFixture folder;
        folder.WriteLines("Quendari.dat", {"24/05/08 00 1 歯医者", "@@/@@/W4 00 4 ゴミ出し"});
        folder.WriteBytes("Quendari.ini", "[INIT]\r\nCALDIR=cal\r\nSAVEHIS=1\r\n");
        TestProgram t(folder, 2024y / 5 / 8, 9);
        TSetUpForm* s = t.program.SetUpForm();
        TMainForm* f = t.program.mainForm;
        f->FormActivate();
        s->ShowPage(0);
        QVERIFY(QTest::qWaitForWindowExposed(s));
        QCOMPARE(IcsFiles(folder), size_t(2));  // the first pass, at start-up

        // A phone adds an entry and a timed event; no pass is asked for.
        OutsideByRename(folder, "phone.ics", "DTSTART;VALUE=DATE:20240508\r\nSUMMARY:ヨガ\r\n");
        OutsideByRename(folder, "timed.ics", "DTSTART:20240508T183000\r\nSUMMARY:食事会\r\n");
        QTRY_COMPARE(Shown(*f), QStringList({Qu("ヨガ"), Qu("歯医者"), Qu("ゴミ出し"), Qu("◆18:30 食事会")}));
        QCOMPARE(ListTexts(s->SchdListBox),
                 QStringList({Qu("24/05/08 00 1 ヨガ"), Qu("24/05/08 00 1 歯医者"), Qu("@@/@@/W4 00 4 ゴミ出し")}));

        // With a line loaded in the editor a delete there waits, and comes once the input is cancelled.
        const QRect first = s->SchdListBox->visualRect(s->SchdListBox->model()->index(0, 0));
        QTest::mouseClick(s->SchdListBox->viewport(), Qt::LeftButton, {}, first.center());
        QCoreApplication::processEvents();
        QVERIFY(s->Editor().loaded);
        int removed = 0;
        for (const FolderFile& file : ListCalendarFolder(folder.Path() + "cal").files) {
            QFile ics(QString::fromStdString(folder.Path() + "cal/" + file.name));
            QVERIFY(ics.open(QIODevice::ReadOnly));
            if (QString::fromUtf8(ics.readAll()).contains(Qu("ゴミ出し"))) removed += ics.remove() ? 1 : 0;
        }
        QCOMPARE(removed, 1);
        QTest::qWait(400);
        QCOMPARE(ListTexts(s->SchdListBox).size(), 3);
        QTest::mouseClick(s->InitSpeedButton, Qt::LeftButton);
        QTRY_COMPARE(ListTexts(s->SchdListBox), QStringList({Qu("24/05/08 00 1 ヨガ"), Qu("24/05/08 00 1 歯医者")}));
        QCOMPARE(FileText(folder, "Quendari.his"), Qu("@@/@@/W4 00 4 ゴミ出し\r\n"));
        QCOMPARE(Shown(*f), QStringList({Qu("ヨガ"), Qu("歯医者"), Qu("◆18:30 食事会")}));
        QVERIFY(t.dialogs.errors.empty());
        QVERIFY(t.dialogs.warnings.empty());

        // A line added to the data file by hand reaches the folder as soon as it is taken in.
        {
            QFile dat(QString::fromStdString(folder.Path() + "Quendari.dat"));
            QVERIFY(dat.open(QIODevice::Append));
            dat.write(QByteArray::fromStdString(Sj("24/05/20 00 1 手で足した") + "\r\n"));
        }
        QTRY_COMPARE(IcsFiles(folder), size_t(4));
        QCOMPARE(ListTexts(s->SchdListBox).size(), 3);

        // Switched off, the folder is no longer heard.
        s->CalCheckBox->click();
        OutsideByRename(folder, "later.ics", "DTSTART;VALUE=DATE:20240508\r\nSUMMARY:後から\r\n");
        QTest::qWait(400);
        QCOMPARE(ListTexts(s->SchdListBox).size(), 3);
        s->hide();
    }

    void theImportButtonTakesACalendarFileInOnce()
    {
        FolderFixture folder;
        folder.WriteLines("Quendari.dat", {"24/05/08 00 1 歯医者"});
        folder.WriteBytes("export.ics",
                          "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:x\r\n"
                          "BEGIN:VEVENT\r\nUID:a\r\nDTSTART;VALUE=DATE:20240601\r\nSUMMARY:引っ越し\r\nEND:VEVENT\r\n"
                          "BEGIN:VEVENT\r\nUID:b\r\nDTSTART:20240602T100000Z\r\nSUMMARY:面談\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
        TestProgram t(folder, 2024y / 5 / 8, 9);
        TSetUpForm* s = t.program.SetUpForm();
        QCOMPARE(s->ImportButton->text(), Qu("取込(&I)"));
        s->calendarFileChooser = [&](QWidget*) { return std::optional(QString::fromStdString(folder.Path() + "export.ics")); };
        s->ImportButton->click();
        QCOMPARE(ListTexts(s->SchdListBox), QStringList({Qu("24/05/08 00 1 歯医者"), Qu("24/06/01 00 1 引っ越し")}));
        QCOMPARE(t.dialogs.informs.back(), std::string("1 件の予定を取り込みました。\n次の 1 件は取り込めませんでした：\n  面談：時刻があります"));
        s->ImportButton->click();
        QCOMPARE(ListTexts(s->SchdListBox).size(), 2);
        QVERIFY(t.dialogs.informs.back().starts_with("0 件の予定を取り込みました。\n登録済みの 1 件は取り込みませんでした。"));
        // Taken back like any other change.
        s->UndoSpeedButtonClick();
        QCOMPARE(ListTexts(s->SchdListBox), QStringList({Qu("24/05/08 00 1 歯医者")}));
    }
};

QTEST_MAIN(CalendarFolderTest)
#include "calendar_folder_test.moc"
