// The lists the user chooses entries from, in words: columns that sort, a
// search box that narrows them, and rows that act on exactly the stored line
// they stand for; RAWLIST shows the stored lines instead.
#include <QHeaderView>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include "KeyboardSupport.h"
#include "TestSupport.h"
#include "ui/dialogs/THideSchForm.h"
#include "ui/dialogs/TListForm.h"
#include "ui/dialogs/TRestoreForm.h"
#include "ui/mainwin/TMainForm.h"
#include "ui/setup/TSetUpForm.h"
#include "ui/shell/EntryListModel.h"
#include "ui/shell/EntrySearchBar.h"
#include "ui/shell/Fonts.h"
#include "ui/shell/QtText.h"

using namespace quendaris;
using namespace quendaris::testing;
using namespace std::chrono;

namespace {

// 8 May 2024: two identical one-off lines, a weekly one, a period and a line no kind can read.
const std::vector<std::string> kSchedule = {
    "24/05/20 03 1 歯医者", "24/05/20 03 1 歯医者", "@@/@@/W4 00 4 ゴミ出し", "24/05/31 00 6 出張 ▼FROM▼24/05/28", "@@/@@/X9 00 x 壊れた行",
};

// The words of a row, column by column.
QStringList RowWords(QAbstractItemView* view, int row)
{
    QStringList out;
    for (int c = 0; c < view->model()->columnCount(); ++c) out << view->model()->index(row, c).data().toString();
    return out;
}

int RowOfLine(QAbstractItemView* view, const char* utf8, int nth = 0)
{
    const QStringList lines = ListTexts(view);
    int from = 0;
    for (int i = 0; i <= nth; ++i) from = int(lines.indexOf(Qu(utf8), from)) + 1;
    return from - 1;
}

void ClickRow(QAbstractItemView* view, int row)
{
    const QRect r = view->visualRect(view->model()->index(row, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, r.center());
    QCoreApplication::processEvents();
}

void ClickHeader(QTreeView* view, int column)
{
    QHeaderView* header = view->header();
    const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
}

using Started = SetupPageStarted;

}  // namespace

class EntryListsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        InstallFontSubstitutions();
        QVERIFY(InstallJapaneseTexts());
    }

    void theListReadsInWordsAndEachRowActsOnItsOwnLine()
    {
        FolderFixture folder;
        folder.WriteLines("Quendari.dat", kSchedule);
        folder.WriteBytes("Quendari.ini", "[INIT]\r\nDSPMESG=0\r\n");
        Started run(folder);
        QVERIFY(run.ok);
        TSetUpForm* s = run.s;
        QTreeView* list = s->SchdListBox;
        QStringList titles;
        for (int c = 0; c < 5; ++c) titles << list->model()->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(titles, QStringList({Qu("種類"), Qu("日付"), Qu("予告"), Qu("内容"), Qu("状態")}));
        QVERIFY(list->header()->isVisible());
        QCOMPARE(RowWords(list, RowOfLine(list, "24/05/31 00 6 出張 ▼FROM▼24/05/28")),
                 QStringList({Qu("期間"), Qu("2024年5月28日～5月31日"), "", Qu("出張"), ""}));
        QCOMPARE(RowWords(list, RowOfLine(list, "@@/@@/X9 00 x 壊れた行")),
                 QStringList({Qu("不明"), "", "", Qu("@@/@@/X9 00 x 壊れた行"), Qu("不正な形式")}));

        // By the date, turned round: the repeating entries, then the dated ones
        // latest first, the unreadable line last. The second of the two
        // identical lines is changed in its own place; the first stays as it was.
        ClickHeader(list, 1);
        ClickHeader(list, 1);
        QCOMPARE(list->header()->sortIndicatorSection(), 1);
        QCOMPARE(list->header()->sortIndicatorOrder(), Qt::DescendingOrder);
        QCOMPARE(RowWords(list, 0).at(1), Qu("毎週 水曜日"));
        QCOMPARE(RowWords(list, 1).at(1), Qu("2024年5月28日～5月31日"));
        QCOMPARE(RowWords(list, 4).at(0), Qu("不明"));
        const int second = RowOfLine(list, "24/05/20 03 1 歯医者", 1);
        QCOMPARE(static_cast<EntryListModel*>(list->model())->SourceOf(second), size_t(1));
        ClickRow(list, second);
        QVERIFY(s->EditSpeedButton->isEnabled());
        s->InputEdit->setText(Qu("歯医者の予約"));
        emit s->InputEdit->textEdited(s->InputEdit->text());
        QTest::mouseClick(s->EditSpeedButton, Qt::LeftButton);
        QCOMPARE(FileText(folder, "Quendari.dat").split("\r\n").mid(0, 2),
                 QStringList({Qu("24/05/20 03 1 歯医者"), Qu("24/05/20 03 1 歯医者の予約")}));
        // The changed line stays highlighted where the sort puts it.
        QCOMPARE(ListTexts(list).at(ChosenRow(list)), Qu("24/05/20 03 1 歯医者の予約"));

        // Hidden through the sorted list: the weekly line, and its state says so.
        ClickRow(list, RowOfLine(list, "@@/@@/W4 00 4 ゴミ出し"));
        QTest::mouseClick(s->HideSpeedButton, Qt::LeftButton);
        QCOMPARE(run.t.program.state.schedule[3], Sj("@@/@@/W4*00 4 ゴミ出し"));
        QCOMPARE(RowWords(list, RowOfLine(list, "@@/@@/W4*00 4 ゴミ出し")).at(4), Qu("隠している"));

        // The keyboard sorts as well: Ctrl+3 by the notice, Ctrl+0 back to the stored order.
        list->setFocus(Qt::TabFocusReason);
        Press(Qt::Key_3, Qt::ControlModifier);
        QCOMPARE(list->header()->sortIndicatorSection(), 2);
        QCOMPARE(RowWords(list, ListTexts(list).size() - 2).at(2), Qu("3日前から"));
        Press(Qt::Key_0, Qt::ControlModifier);
        QCOMPARE(ListTexts(list), [&] {
            QStringList stored;
            for (const auto& l : run.t.program.state.schedule) stored << Qs(l);
            return stored;
        }());

        // A line no kind can read is offered for deletion as before; Cancel keeps it.
        ClickRow(list, RowOfLine(list, "@@/@@/X9 00 x 壊れた行"));
        QCOMPARE(run.t.dialogs.questions, std::vector<std::string>{"指定されたデータは不正な形式です．リストから削除しますか？"});
        QCOMPARE(ListTexts(list).size(), 5);
    }

    void theSearchNarrowsTheListTellsTheCountAndEscapeShowsAllAgain()
    {
        FolderFixture folder;
        folder.WriteLines("Quendari.dat", kSchedule);
        folder.WriteBytes("Quendari.ini", "[INIT]\r\nDSPMESG=0\r\n");
        Started run(folder);
        QVERIFY(run.ok);
        TSetUpForm* s = run.s;
        QTreeView* list = s->SchdListBox;
        EntrySearchBar* bar = s->SearchBar;
        QCOMPARE(bar->Count->text(), Qu("5 件中 5 件"));
        QCOMPARE(bar->Edit->accessibleName(), Qu("絞り込み"));

        // Alt+F reaches the box; full-width digits find half-width ones.
        Press(Qt::Key_F, Qt::AltModifier);
        QCOMPARE(Focused(), bar->Edit);
        bar->Edit->insert(Qu("５月２０"));
        QCOMPARE(ListTexts(list), QStringList({Qu("24/05/20 03 1 歯医者"), Qu("24/05/20 03 1 歯医者")}));
        QCOMPARE(bar->Count->text(), Qu("5 件中 2 件"));
        // Down goes on into what was found, the first row chosen, and moves in the list from there;
        // back in the box, Down returns to the row chosen.
        Press(Qt::Key_Down);
        QCOMPARE(Focused(), list);
        QCOMPARE(ChosenRow(list), 0);
        Press(Qt::Key_Down);
        QCOMPARE(ChosenRow(list), 1);
        Press(Qt::Key_F, Qt::AltModifier);
        QCOMPARE(Focused(), bar->Edit);
        Press(Qt::Key_PageDown);
        QCOMPARE(Focused(), list);
        QCOMPARE(ChosenRow(list), 1);
        Press(Qt::Key_F, Qt::AltModifier);
        // Escape empties the box and leaves the window open; a second Escape would close it.
        Press(Qt::Key_Escape);
        QVERIFY(s->isVisible());
        QCOMPARE(bar->Edit->text(), QString());
        QCOMPARE(ListTexts(list).size(), 5);

        // The clear button does the same.
        bar->Edit->setText(Qu("毎週"));
        QCOMPARE(ListTexts(list), QStringList({Qu("@@/@@/W4 00 4 ゴミ出し")}));
        QToolButton* clear = nullptr;
        for (auto* b : bar->Edit->findChildren<QToolButton*>())
            if (b->isVisible()) clear = b;
        QVERIFY(clear);
        QCOMPARE(clear->accessibleName(), Qu("絞り込みを消す"));
        QTest::mouseClick(clear, Qt::LeftButton);
        QTRY_COMPARE(ListTexts(list).size(), 5);

        // Narrowed, a row still loads its own line; an entry added that the
        // filter would hide empties the filter, so the new line is seen highlighted.
        bar->Edit->setText(Qu("出張"));
        ClickRow(list, 0);
        QCOMPARE(s->InputEdit->text(), Qu("出張"));
        s->SpeedButtonCWClick();
        s->SpeedButtonWeek1Click(2);
        s->InputEdit->setText(Qu("会議"));
        emit s->InputEdit->textEdited(s->InputEdit->text());
        s->RegSpeedButtonClick();
        QCOMPARE(bar->Edit->text(), QString());
        QCOMPARE(ListTexts(list).at(ChosenRow(list)), Qu("@@/@@/W2 00 4 会議"));
        QCOMPARE(bar->Count->text(), Qu("6 件中 6 件"));

        // After a deletion the highlight goes to a line the filter shows.
        bar->Edit->setText(Qu("歯医者"));
        ClickRow(list, 1);
        QTest::mouseClick(s->DelSpeedButton, Qt::LeftButton);
        QCOMPARE(ListTexts(list), QStringList({Qu("24/05/20 03 1 歯医者")}));
        QCOMPARE(ChosenRow(list), 0);
        QCOMPARE(bar->Edit->text(), Qu("歯医者"));
    }

    void typingOnNarrowsToWhatAFreshSearchFinds()
    {
        // Typing on looks only at the rows still shown; whatever the steps, sorted
        // or not, prepared while idle or not, the rows are those a fresh search gives.
        std::vector<std::string> lines;
        for (const char* l : {"24/05/20 03 1 会議 ab", "@@/@@/W4 00 4 会議室", "24/05/10 00 1 キャンプ", "@@/05/05 00 2 ＡＢ会", "bad 会議",
                              "24/06/01 00 1 camp", "24/05/31 00 6 会議 ▼FROM▼24/05/28"})
            lines.push_back(Sj(l));
        const auto rows = [](const EntryListModel& m) {
            std::vector<size_t> out;
            for (int r = 0; r < m.Shown(); ++r) out.push_back(m.SourceOf(r));
            return out;
        };
        const QStringList steps = {Qu("会"), Qu("会議"), Qu("会議 "), Qu("会議"), Qu("a"), Qu("ab"), Qu("ａｂ会"), Qu("ャ"), Qu("a"), Qu("am"), "", Qu("5月")};
        for (const int column : {-1, 1, 3}) {
            for (const bool idle : {false, true}) {
                EntryListModel typed(lines, nullptr);
                if (idle) {
                    typed.PrepareWhenIdle();
                    QTRY_VERIFY(typed.Ready());
                }
                typed.sort(column, Qt::DescendingOrder);
                for (const QString& step : steps) {
                    typed.SetFilter(step);
                    EntryListModel fresh(lines, nullptr);
                    fresh.sort(column, Qt::DescendingOrder);
                    fresh.SetFilter(step);
                    QVERIFY2(rows(typed) == rows(fresh), qPrintable(QStringLiteral("column %1, typed %2").arg(column).arg(step)));
                }
            }
        }
    }

    void theHiddenEntriesListNarrowsAndJumpsToTheChosenLine()
    {
        FolderFixture folder;
        folder.WriteLines("Quendari.dat", {"@@/12/25*00 2 ケーキ", "@@/@@/W4*00 4 ゴミ出し", "@@/@@/W2*00 4 会議"});
        folder.WriteBytes("Quendari.ini", "[INIT]\r\nDSPMESG=0\r\n");
        TestProgram t(folder, 2024y / 5 / 8);
        t.program.mainForm->FormActivate();
        t.program.mainForm->InpeiSpeedButtonClick();
        THideSchForm* d = t.program.HideSchForm();
        QCOMPARE(RowWords(d->HideListBox, 0), QStringList({Qu("毎年"), Qu("毎年 12月25日"), "", Qu("ケーキ"), Qu("隠している")}));
        d->SearchBar->Edit->setText(Qu("水曜"));
        QCOMPARE(ListTexts(d->HideListBox), QStringList({Qu("@@/@@/W4*00 4 ゴミ出し")}));
        QCOMPARE(d->SearchBar->Count->text(), Qu("3 件中 1 件"));
        d->HideListBox->selectionModel()->setCurrentIndex(d->HideListBox->model()->index(0, 0),
                                                          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        d->RlsButtonClick();
        TSetUpForm* s = t.program.SetUpForm();
        QCOMPARE(ListTexts(s->SchdListBox).at(ChosenRow(s->SchdListBox)), Qu("@@/@@/W4*00 4 ゴミ出し"));
        // The next opening starts afresh: the box empty, every line shown, the first chosen.
        t.program.mainForm->InpeiSpeedButtonClick();
        QCOMPARE(d->SearchBar->Edit->text(), QString());
        QCOMPARE(ListTexts(d->HideListBox).size(), 3);
        QCOMPARE(ChosenRow(d->HideListBox), 0);
        s->hide();
    }

    void rawListShowsTheStoredLinesInEveryList()
    {
        FolderFixture folder;
        folder.WriteLines("Quendari.dat", kSchedule);
        folder.WriteLines("Quendari.his", {"24/04/01 00 1 古い予定"});
        folder.WriteBytes("Quendari.ini", "[INIT]\r\nDSPMESG=0\r\n");
        Started run(folder);
        QVERIFY(run.ok);
        TSetUpForm* s = run.s;
        QVERIFY(!s->RawCheckBox->isChecked());
        QCOMPARE(s->RawCheckBox->text(), Qu("予定の一覧を保存形式のまま表示する"));
        s->ShowPage(1);
        s->RawCheckBox->click();
        QVERIFY(run.t.program.state.settings.RAWLIST);
        QTreeView* list = s->SchdListBox;
        QCOMPARE(list->model()->columnCount(), 1);
        QVERIFY(list->header()->isHidden());
        QCOMPARE(list->model()->index(0, 0).data().toString(), Qu("24/05/20 03 1 歯医者"));
        // The search looks through the stored lines then.
        s->SearchBar->Edit->setText(QStringLiteral("W4"));
        QCOMPARE(ListTexts(list), QStringList({Qu("@@/@@/W4 00 4 ゴミ出し")}));
        s->SearchBar->Clear();

        run.t.program.RestoreForm().Open();
        QCOMPARE(run.t.program.restoreForm->RestoreListBox->model()->index(0, 0).data().toString(), Qu("24/04/01 00 1 古い予定"));
        run.t.program.restoreForm->hide();
        QTimer::singleShot(0, run.t.program.ListForm(), [&] {
            QCOMPARE(run.t.program.ListForm()->LastListBox->model()->index(0, 0).data().toString(), Qu("24/05/01 00 1 済"));
            run.t.program.ListForm()->CansSpeedButtonClick();
        });
        run.t.program.ListForm()->Ask({Sj("24/05/01 00 1 済")}, Sj("古い予定が １ 件残っています．削除しますか？"));

        // Saved like every option, and back in words at once when switched off.
        QVERIFY(!SettingsUnchanged(run.t.program.state.paths.ini, run.t.program.state.settings));
        s->RawCheckBox->click();
        QCOMPARE(list->model()->columnCount(), 5);
        QVERIFY(!list->header()->isHidden());
    }
};

QTEST_MAIN(EntryListsTest)
#include "entry_lists_test.moc"
