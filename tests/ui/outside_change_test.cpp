// A line added to the data file by hand (an editor, a sync tool) while the
// windows run is kept through the windows' own changes, and shown as soon as
// nothing is being edited.
#include <QApplication>
#include <QFile>
#include <QtTest>
#include <cstdio>

#include "TestSupport.h"
#include "ui/mainwin/TMainForm.h"
#include "ui/setup/TSetUpForm.h"
#include "ui/shell/Fonts.h"
#include "ui/shell/QtText.h"

using namespace quendaris;
using namespace quendaris::testing;
using namespace std::chrono;

namespace {

int RowOf(QAbstractItemView* view, const char* utf8) { return int(ListTexts(view).indexOf(Qu(utf8))); }

void ClickRow(QAbstractItemView* view, int row)
{
    const QRect r = view->visualRect(view->model()->index(row, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, r.center());
    QCoreApplication::processEvents();
}

// What an editor does to the file: a line appended in place.
void AppendByHand(const FolderFixture& folder, const char* utf8Line)
{
    QFile f(QString::fromStdString(folder.Path() + "Quendari.dat"));
    QVERIFY(f.open(QIODevice::Append));
    const std::string bytes = Sj(utf8Line) + "\r\n";
    f.write(bytes.data(), qint64(bytes.size()));
}

QStringList DataLines(const FolderFixture& folder)
{
    return FileText(folder, "Quendari.dat").split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

// Both windows up on 8 May 2024, the setup window on its first page.
struct Started {
    explicit Started(const FolderFixture& folder) : t(folder, 2024y / 5 / 8), s(t.program.SetUpForm()), main(t.program.mainForm)
    {
        main->FormActivate();
        s->ShowPage(0);
        QVERIFY(QTest::qWaitForWindowExposed(s));
    }
    ~Started() { s->hide(); }
    TestProgram t;
    TSetUpForm* s;
    TMainForm* main;
};

}  // namespace

class OutsideChangeTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        InstallFontSubstitutions();
        QVERIFY(InstallJapaneseTexts());
    }

    void aLineAddedByHandSurvivesAnAddADeleteAndAnUndo()
    {
        FolderFixture folder;
        folder.WriteLines("Quendari.dat", {"24/05/08 00 1 歯医者", "@@/@@/W4 00 4 ゴミ出し"});
        folder.WriteLines("Quendari.ini", {"[INIT]", "SAVEHIS=1"});
        Started run(folder);
        TSetUpForm* s = run.s;
        TMainForm* main = run.main;
        const ScriptedDialogs& dialogs = run.t.dialogs;

        // Typed while an entry is being edited: nothing is taken in under the user's hands.
        QTest::mouseClick(s->SpeedButtonCM, Qt::LeftButton);
        AppendByHand(folder, "@@/@@/25 00 3 手で足した行");
        QTest::qWait(400);
        QCOMPARE(RowOf(s->SchdListBox, "@@/@@/25 00 3 手で足した行"), -1);
        QTest::keyClicks(s->DayEdit, "20");
        QTest::keyClicks(s->InputEdit, "payday");
        QTest::mouseClick(s->RegSpeedButton, Qt::LeftButton);
        const QStringList afterAdd{Qu("24/05/08 00 1 歯医者"), Qu("@@/@@/20 00 3 payday"), Qu("@@/@@/25 00 3 手で足した行"),
                                   Qu("@@/@@/W4 00 4 ゴミ出し")};
        QCOMPARE(DataLines(folder), afterAdd);
        QCOMPARE(ListTexts(s->SchdListBox), afterAdd);
        QCOMPARE(s->SchdListBox->currentIndex().row(), 1);  // the new line, highlighted
        QVERIFY(dialogs.errors.empty());

        // Another line by hand, then a deletion in the window.
        AppendByHand(folder, "@@/@@/26 00 3 二つ目");
        ClickRow(s->SchdListBox, RowOf(s->SchdListBox, "24/05/08 00 1 歯医者"));
        QTest::mouseClick(s->DelSpeedButton, Qt::LeftButton);
        const QStringList afterDelete{Qu("@@/@@/20 00 3 payday"), Qu("@@/@@/25 00 3 手で足した行"), Qu("@@/@@/26 00 3 二つ目"),
                                      Qu("@@/@@/W4 00 4 ゴミ出し")};
        QCOMPARE(DataLines(folder), afterDelete);
        QCOMPARE(ListTexts(s->SchdListBox), afterDelete);
        QCOMPARE(FileText(folder, "Quendari.his"), Qu("24/05/08 00 1 歯医者\r\n"));
        QCOMPARE(Shown(*main), QStringList({Qu("ゴミ出し")}));

        // And undone from the main window, with one more line by hand.
        AppendByHand(folder, "24/05/30 00 1 三つ目");
        main->UndoSpeedButton->click();
        const QStringList afterUndo{Qu("24/05/08 00 1 歯医者"), Qu("24/05/30 00 1 三つ目"), Qu("@@/@@/20 00 3 payday"),
                                    Qu("@@/@@/25 00 3 手で足した行"), Qu("@@/@@/26 00 3 二つ目"), Qu("@@/@@/W4 00 4 ゴミ出し")};
        QCOMPARE(DataLines(folder), afterUndo);
        QCOMPARE(ListTexts(s->SchdListBox), afterUndo);
        QCOMPARE(Shown(*main), QStringList({Qu("歯医者"), Qu("ゴミ出し")}));
        QVERIFY(dialogs.errors.empty());
    }

    void aChangeByHandIsShownOnceNothingIsBeingEdited()
    {
        FolderFixture folder;
        folder.WriteLines("Quendari.dat", {"24/05/08 00 1 歯医者"});
        Started run(folder);
        TSetUpForm* s = run.s;
        TMainForm* main = run.main;
        const ScriptedDialogs& dialogs = run.t.dialogs;

        AppendByHand(folder, "@@/@@/W4 00 4 ゴミ出し");
        QTRY_COMPARE(ListTexts(s->SchdListBox), QStringList({Qu("24/05/08 00 1 歯医者"), Qu("@@/@@/W4 00 4 ゴミ出し")}));
        QCOMPARE(Shown(*main), QStringList({Qu("歯医者"), Qu("ゴミ出し")}));

        // A file replaced whole by a rename (as sync tools do) is watched on.
        folder.WriteLines("incoming", {"24/05/08 00 1 歯医者", "@@/@@/W4*00 4 ゴミ出し"});
        QCOMPARE(std::rename((folder.Path() + "incoming").c_str(), (folder.Path() + "Quendari.dat").c_str()), 0);
        QTRY_COMPARE(ListTexts(s->SchdListBox).value(1), Qu("@@/@@/W4*00 4 ゴミ出し"));
        QVERIFY(run.t.program.state.hiddenBlinkOn);
        QCOMPARE(Shown(*main), QStringList({Qu("歯医者")}));

        // With a line loaded in the editor it waits, and comes once the input is cancelled.
        ClickRow(s->SchdListBox, 0);
        QVERIFY(s->Editor().loaded);
        AppendByHand(folder, "@@/12/25 00 2 ケーキ");
        QTest::qWait(400);
        QCOMPARE(ListTexts(s->SchdListBox).size(), 2);
        QTest::mouseClick(s->InitSpeedButton, Qt::LeftButton);
        QTRY_COMPARE(ListTexts(s->SchdListBox).size(), 3);
        QVERIFY(dialogs.errors.empty());
    }
};

QTEST_MAIN(OutsideChangeTest)
#include "outside_change_test.moc"
