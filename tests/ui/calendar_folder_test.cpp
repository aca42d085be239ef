// The calendar folder in the windows: its events the six kinds cannot hold
// shown read-only in both views, marked and named for screen readers.
#include <QItemSelectionModel>
#include <QtTest>

#include "TestSupport.h"
#include "ui/mainwin/TMainForm.h"
#include "ui/shell/Fonts.h"
#include "ui/shell/QtText.h"

using namespace quendaris;
using namespace quendaris::testing;
using namespace std::chrono;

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
};

QTEST_MAIN(CalendarFolderTest)
#include "calendar_folder_test.moc"
