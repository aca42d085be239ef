// The hidden-entries button and dialog, and the jump into the setup window,
// driven as a user would on the offscreen platform.
#include <QFontInfo>
#include <QtTest>

#include "TestSupport.h"
#include "ui/dialogs/THideSchForm.h"
#include "ui/mainwin/TMainForm.h"
#include "ui/setup/TSetUpForm.h"
#include "ui/shell/Fonts.h"
#include "ui/shell/QtText.h"

using namespace quendaris;
using namespace quendaris::testing;
using namespace std::chrono;

namespace {

QPoint RowCentre(QAbstractItemView* view, int row) { return view->visualRect(view->model()->index(row, 0)).center(); }

// The program with the dialog shown without blocking, so the test can use it.
struct Started {
    explicit Started(const FolderFixture& folder) : t(folder, 2024y / 5 / 8)
    {
        main = t.program.mainForm;
        dialog = t.program.HideSchForm();
        setUp = t.program.SetUpForm();
        t.program.showModal = [this](QDialog& d) {
            t.modals.push_back(d.windowTitle());
            d.show();
        };
        main->show();
        main->FormActivate();
        t.modals.clear();  // the greeting
    }
    ~Started() { setUp->hide(); }
    TestProgram t;
    TMainForm* main;
    THideSchForm* dialog;
    TSetUpForm* setUp;
};

const std::vector<std::string> kSchedule = {
    "@@/12/25*00 2 ケーキ",
    "24/05/08 00 1 歯医者",
    "@@/@@/W4*00 4 ゴミ出し",
    "@@/12/25*00 2 ケーキ",
    "@@/@@/W1 00 4 月曜",
};

}  // namespace

class HideSchFormTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        InstallFontSubstitutions();
        QVERIFY(InstallJapaneseTexts());
    }

    void theButtonOpensTheListOnlyWhenSomethingIsHidden()
    {
        FolderFixture folder;
        folder.WriteLines("Quendari.dat", {"24/05/08 00 1 歯医者", "@@/@@/W1 00 4 月曜"});
        Started run(folder);
        QTest::mouseClick(run.main->InpeiSpeedButton, Qt::LeftButton);
        QVERIFY(run.t.modals.empty());
        QVERIFY(run.t.dialogs.informs.empty());

        // Hidden from the main window: the button now lists it, blinking or not.
        QTest::mouseClick(run.main->WeekButton, Qt::LeftButton);
        QTest::mouseClick(run.main->TodayButton, Qt::LeftButton);
        run.t.program.state.schedule.ReplaceAt(1, Sj("@@/@@/W1*00 4 月曜"));
        run.t.program.state.hiddenBlinkOn = false;
        QTest::mouseClick(run.main->InpeiSpeedButton, Qt::LeftButton);
        QVERIFY(run.t.modals == std::vector<QString>{Qu("現在、隠されている予定の一覧です")});
        QCOMPARE(ListTexts(run.dialog->HideListBox), QStringList({Qu("@@/@@/W1*00 4 月曜")}));
        QVERIFY(!run.t.program.state.hiddenBlinkOn);  // the button leaves the blinking alone
    }

    void theDialogListsTheHiddenLinesAsStoredInAYellowFixedPitchList()
    {
        FolderFixture folder;
        folder.WriteLines("Quendari.dat", kSchedule);
        Started run(folder);
        // As stored (RAWLIST); in words the list takes the window's own face.
        run.t.program.state.settings.RAWLIST = true;
        QTest::mouseClick(run.main->InpeiSpeedButton, Qt::LeftButton);
        THideSchForm* d = run.dialog;
        QVERIFY(d->isVisible());
        QCOMPARE(ListTexts(d->HideListBox), QStringList({Qu("@@/12/25*00 2 ケーキ"), Qu("@@/12/25*00 2 ケーキ"), Qu("@@/@@/W4*00 4 ゴミ出し")}));
        // It opens in the list with the first line chosen, so the jump always has a line.
        QCOMPARE(d->HideListBox->selectionModel()->selectedRows().size(), 1);
        QCOMPARE(d->HideListBox->selectionModel()->selectedRows().first().row(), 0);
        // Yellow with black text whatever the desktop's palette.
        QCOMPARE(d->HideListBox->palette().color(QPalette::Base), QColor(Qt::yellow));
        QCOMPARE(d->HideListBox->palette().color(QPalette::Text), QColor(Qt::black));
        QCOMPARE(QFontInfo(d->HideListBox->font()).family(), QStringLiteral("IPAGothic"));
        QCOMPARE(d->RlsButton->text(), Qu("編集画面に移る （選択されているデータにジャンプ）"));
        QCOMPARE(d->OkButton->text(), Qu("閉じる"));
        QVERIFY(d->Label1->text().startsWith(Qu("編集画面に移動した後、")));
        QVERIFY(d->Label1->wordWrap());
        QCOMPARE(d->minimumSize(), d->maximumSize());  // fixed size

        QTest::mouseClick(d->OkButton, Qt::LeftButton);
        QVERIFY(!d->isVisible());
        QVERIFY(!run.setUp->isVisible());

        // Filled afresh each time.
        run.t.program.state.schedule.RemoveAt(run.t.program.state.schedule.IndexOfFirst(Sj("@@/12/25*00 2 ケーキ")));
        QTest::mouseClick(run.main->InpeiSpeedButton, Qt::LeftButton);
        QCOMPARE(ListTexts(d->HideListBox).size(), 2);
    }

    void theJumpOpensTheRegistrationPageAndHighlightsWithoutLoading()
    {
        FolderFixture folder;
        folder.WriteLines("Quendari.dat", kSchedule);
        Started run(folder);
        TSetUpForm* s = run.setUp;

        // With the choice taken away, the button still opens the setup window, nothing highlighted.
        run.setUp->ShowPage(1);
        run.setUp->hide();
        QTest::mouseClick(run.main->InpeiSpeedButton, Qt::LeftButton);
        run.dialog->HideListBox->selectionModel()->clearSelection();
        QTest::mouseClick(run.dialog->RlsButton, Qt::LeftButton);
        QVERIFY(!run.dialog->isVisible());
        QVERIFY(s->isVisible());
        QCOMPARE(s->PageControl1->currentIndex(), 0);
        QVERIFY(!s->SchdListBox->selectionModel()->hasSelection());

        // Opened, the first line is chosen: the button jumps to it, on the first page.
        run.setUp->hide();
        QTest::mouseClick(run.main->InpeiSpeedButton, Qt::LeftButton);
        QTest::mouseClick(run.dialog->RlsButton, Qt::LeftButton);
        QVERIFY(!run.dialog->isVisible());
        QVERIFY(s->isVisible());
        QCOMPARE(s->SchdListBox->selectionModel()->selectedRows().first().data(EntryListModel::StoredLineRole).toString(), Qu("@@/12/25*00 2 ケーキ"));

        // A double click below the last line jumps as the button does.
        run.setUp->hide();
        QTest::mouseClick(run.main->InpeiSpeedButton, Qt::LeftButton);
        {
            QAbstractItemView* list = run.dialog->HideListBox;
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, QPoint(10, list->viewport()->height() - 5));
        }
        QVERIFY(!run.dialog->isVisible());
        QVERIFY(s->isVisible());

        // The keyboard: an arrow key moves the choice, Enter jumps with it.
        run.setUp->hide();
        QTest::mouseClick(run.main->InpeiSpeedButton, Qt::LeftButton);
        {
            QAbstractItemView* list = run.dialog->HideListBox;
            QTest::keyClick(list, Qt::Key_End);
            const QModelIndexList chosen = list->selectionModel()->selectedRows();
            QCOMPARE(chosen.size(), 1);
            QCOMPARE(chosen.first().row(), 2);
            QTest::keyClick(list, Qt::Key_Return);
        }
        QVERIFY(!run.dialog->isVisible());
        QVERIFY(s->isVisible());
        QCOMPARE(s->SchdListBox->selectionModel()->selectedRows().first().data(EntryListModel::StoredLineRole).toString(), Qu("@@/@@/W4*00 4 ゴミ出し"));

        // A double click on the second of two equal lines highlights the first in the store.
        QTest::mouseClick(run.main->InpeiSpeedButton, Qt::LeftButton);
        QAbstractItemView* list = run.dialog->HideListBox;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, RowCentre(list, 1));
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, RowCentre(list, 1));
        QVERIFY(!run.dialog->isVisible());
        const QModelIndexList chosen = s->SchdListBox->selectionModel()->selectedRows();
        QCOMPARE(chosen.size(), 1);
        QCOMPARE(chosen.first().row(), int(run.t.program.state.schedule.IndexOfFirst(Sj("@@/12/25*00 2 ケーキ"))));
        // Not loaded: release and delete wait for the user's click on it there.
        QVERIFY(!s->Editor().loaded);
        QVERIFY(!s->DelSpeedButton->isEnabled() && !s->HideSpeedButton->isEnabled() && !s->EditSpeedButton->isEnabled());
        QCOMPARE(s->InputEdit->text(), QString());

        // The button does the same for the line chosen in the list.
        QTest::mouseClick(run.main->InpeiSpeedButton, Qt::LeftButton);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, RowCentre(list, 2));
        QTest::mouseClick(run.dialog->RlsButton, Qt::LeftButton);
        QCOMPARE(s->SchdListBox->selectionModel()->selectedRows().first().data(EntryListModel::StoredLineRole).toString(), Qu("@@/@@/W4*00 4 ゴミ出し"));
        QVERIFY(!s->Editor().loaded);
        QCOMPARE(run.t.program.state.schedule.size(), kSchedule.size());

        // Jumping once more with nothing chosen takes that highlight away.
        run.setUp->hide();
        QTest::mouseClick(run.main->InpeiSpeedButton, Qt::LeftButton);
        run.dialog->HideListBox->selectionModel()->clearSelection();
        QTest::mouseClick(run.dialog->RlsButton, Qt::LeftButton);
        QVERIFY(s->isVisible());
        QVERIFY(!s->SchdListBox->selectionModel()->hasSelection());
        QVERIFY(!s->Editor().selection && !s->Editor().loaded);
    }
};

QTEST_MAIN(HideSchFormTest)
#include "hideschform_test.moc"
