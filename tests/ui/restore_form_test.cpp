// The dialog that brings deleted entries back from the history file, driven
// from the settings page with the mouse and with the keyboard alone.
#include <QApplication>
#include <QAccessible>
#include <QRegularExpression>
#include <QToolButton>
#include <QtTest>

#include "TestSupport.h"
#include "ui/dialogs/TRestoreForm.h"
#include "ui/mainwin/TMainForm.h"
#include "ui/setup/TSetUpForm.h"
#include "ui/shell/QtText.h"

using namespace quendaris;
using namespace quendaris::testing;
using namespace std::chrono;

namespace {

// The history as the file holds it, oldest first.
const std::vector<std::string> kHistory = {
    "24/01/01 00 1 前の削除",
    "@@/12/25*00 2 ケーキ",
    "98/02/29 00 1 閏日",
    "24/05/08 00 1 Meeting with Bob",
};

// The program on 8 May 2024 with the restore dialog opened from the settings page and shown.
struct Opened {
    explicit Opened(const FolderFixture& folder) : t(folder, 2024y / 5 / 8)
    {
        main = t.program.mainForm;
        s = t.program.SetUpForm();
        main->FormActivate();
        s->ShowPage(1);
        // Not one of the eight windows of start-up: made when first asked for.
        QVERIFY(!t.program.restoreForm);
        QTest::mouseClick(s->RestoreButton, Qt::LeftButton);
        d = t.program.restoreForm;
        if (!d) return;
        // The recorder stands in for exec(): show it as exec() would, for the keyboard.
        d->show();
        d->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(d));
    }
    ~Opened()
    {
        if (d) d->hide();
        s->hide();
    }
    TestProgram t;
    TMainForm* main;
    TSetUpForm* s;
    TRestoreForm* d = nullptr;
};

void WriteFolder(FolderFixture& folder)
{
    folder.WriteLines("Quendari.dat", {"@@/@@/W4 00 4 ゴミ出し"});
    folder.WriteLines("Quendari.his", kHistory);
    folder.WriteBytes("Quendari.ini", "[INIT]\r\nSAVEHIS=1\r\nDSPMESG=0\r\n");
}

}  // namespace

class RestoreFormTest : public QObject {
    Q_OBJECT
private slots:
    void filterChooseAndRestoreThenCtrlZInTheMainWindowTakesItBack()
    {
        FolderFixture folder;
        WriteFolder(folder);
        Opened o(folder);
        QVERIFY(o.d);
        QCOMPARE(o.t.modals, std::vector<QString>{Qu("削除データの復元")});
        QVERIFY(o.d->isModal());
        const QString history = FileText(folder, "Quendari.his");

        QCOMPARE(ListTexts(o.d->RestoreListBox), QStringList({Qu("24/05/08 00 1 Meeting with Bob"), Qu("98/02/29 00 1 閏日"),
                                                              Qu("@@/12/25*00 2 ケーキ"), Qu("24/01/01 00 1 前の削除")}));
        QCOMPARE(o.d->RestoreListBox->currentIndex().row(), 0);
        QVERIFY(o.d->RestoreButton->isEnabled());
        QCOMPARE(QApplication::focusWidget(), o.d->FilterEdit);

        // ASCII letters in either case; none left says so and leaves nothing to restore.
        QTest::keyClicks(o.d->FilterEdit, "BOB");
        QCOMPARE(ListTexts(o.d->RestoreListBox), QStringList({Qu("24/05/08 00 1 Meeting with Bob")}));
        QTest::keyClicks(o.d->FilterEdit, "x");
        QVERIFY(ListTexts(o.d->RestoreListBox).isEmpty());
        QCOMPARE(o.d->StatusLabel->text(), Qu("絞り込みに合う行はありません"));
        QVERIFY(!o.d->RestoreButton->isEnabled());
        QTest::keyClick(o.d->FilterEdit, Qt::Key_Backspace);

        // The button restores the chosen line: the setup list, the main view and the undo controls follow.
        QTest::mouseClick(o.d->RestoreButton, Qt::LeftButton);
        QVERIFY(o.t.dialogs.informs.empty());
        QCOMPARE(FileText(folder, "Quendari.dat"), Qu("24/05/08 00 1 Meeting with Bob\r\n@@/@@/W4 00 4 ゴミ出し\r\n"));
        QCOMPARE(ListTexts(o.s->SchdListBox), QStringList({Qu("24/05/08 00 1 Meeting with Bob"), Qu("@@/@@/W4 00 4 ゴミ出し")}));
        QCOMPARE(Shown(*o.main), QStringList({Qu("Meeting with Bob"), Qu("ゴミ出し")}));
        QCOMPARE(o.main->UndoSpeedButton->accessibleName(), Qu("元に戻す（復元）"));
        QCOMPARE(o.d->StatusLabel->text(), Qu("予定に戻しました：24/05/08 00 1 Meeting with Bob"));
        QVERIFY(o.d->isVisible());

        // Again: still there, so refused with a message; nothing changes.
        QTest::mouseClick(o.d->RestoreButton, Qt::LeftButton);
        QCOMPARE(o.t.dialogs.informs, std::vector<std::string>{"同じ予定がスケジュールに登録されているため、復元しません"});
        QCOMPARE(o.d->StatusLabel->text(), QString());
        QCOMPARE(ListTexts(o.s->SchdListBox).size(), 2);

        // Ctrl+Z in the main window takes the restore back, everywhere.
        o.d->hide();
        o.main->show();
        o.main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(o.main));
        QTest::keyClick(o.main, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(FileText(folder, "Quendari.dat"), Qu("@@/@@/W4 00 4 ゴミ出し\r\n"));
        QCOMPARE(ListTexts(o.s->SchdListBox), QStringList({Qu("@@/@@/W4 00 4 ゴミ出し")}));
        QCOMPARE(Shown(*o.main), QStringList({Qu("ゴミ出し")}));
        QCOMPARE(FileText(folder, "Quendari.his"), history);
        QVERIFY(o.t.dialogs.errors.empty());
    }

    // A listener hears what a restore did the moment it is done, and the
    // filter's clear button has a name.
    void aRestoreIsToldToAScreenReader()
    {
        FolderFixture folder;
        WriteFolder(folder);
        Opened o(folder);
        QVERIFY(o.d);
        QTest::keyClicks(o.d->FilterEdit, "bob");
        const QList<QToolButton*> clear = o.d->FilterEdit->findChildren<QToolButton*>();
        QCOMPARE(clear.size(), 1);
        QVERIFY(clear.first()->isVisible());
        QCOMPARE(QAccessible::queryAccessibleInterface(clear.first())->text(QAccessible::Name), Qu("絞り込みを消す"));

        // The result line is a notification, named by what it tells. Each new
        // text is announced by showing the line anew on the accessibility bus,
        // which a screen reader speaks; the offscreen platform has no bus to watch.
        QTest::keyClick(o.d->FilterEdit, Qt::Key_Return);
        QAccessibleInterface* status = QAccessible::queryAccessibleInterface(o.d->StatusLabel);
        QCOMPARE(status->role(), QAccessible::Notification);
        QCOMPARE(status->text(QAccessible::Name), Qu("予定に戻しました：24/05/08 00 1 Meeting with Bob"));
    }

    void theKeyboardAloneFiltersRestoresAndCloses()
    {
        FolderFixture folder;
        WriteFolder(folder);
        Opened o(folder);
        QVERIFY(o.d);

        // Tab reaches every control, each named for a screen reader, and comes round again.
        QList<QWidget*> reached;
        for (int i = 0; i < 4; ++i) {
            QWidget* w = QApplication::focusWidget();
            QVERIFY(w);
            reached << w;
            QVERIFY2(!w->accessibleName().isEmpty() || !static_cast<QAbstractButton*>(w)->text().isEmpty(),
                     qPrintable(w->objectName()));
            QTest::keyClick(w, Qt::Key_Tab);
        }
        QCOMPARE(reached, (QList<QWidget*>{o.d->FilterEdit, o.d->RestoreListBox, o.d->RestoreButton, o.d->CloseButton}));
        QCOMPARE(QApplication::focusWidget(), o.d->FilterEdit);
        QVERIFY(!o.d->FilterEdit->placeholderText().isEmpty());

        // Down in the filter box chooses in the list; Enter there restores: a hidden
        // entry comes back hidden and the main window's button blinks.
        QTest::keyClick(o.d->FilterEdit, Qt::Key_Down);
        QTest::keyClick(o.d->FilterEdit, Qt::Key_Down);
        QCOMPARE(o.d->RestoreListBox->currentIndex().row(), 2);
        QTest::keyClick(o.d->FilterEdit, Qt::Key_Return);
        QCOMPARE(FileText(folder, "Quendari.dat"), Qu("@@/12/25*00 2 ケーキ\r\n@@/@@/W4 00 4 ゴミ出し\r\n"));
        QVERIFY(o.t.program.state.hiddenBlinkOn);
        QVERIFY(o.main->Timer1->isActive());

        // Enter in the list: a line the editor refuses says why and stores nothing.
        QTest::keyClick(o.d->FilterEdit, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), o.d->RestoreListBox);
        QTest::keyClick(o.d->RestoreListBox, Qt::Key_Up);
        QCOMPARE(o.d->RestoreListBox->currentIndex().row(), 1);
        QTest::keyClick(o.d->RestoreListBox, Qt::Key_Return);
        QCOMPARE(o.t.dialogs.informs, std::vector<std::string>{"入力された年月日は不正な日付です"});
        QCOMPARE(ListTexts(o.s->SchdListBox).size(), 2);

        // Alt+R restores too; a double click as well.
        QTest::keyClick(o.d->RestoreListBox, Qt::Key_End);
        QTest::keyClick(o.d, Qt::Key_R, Qt::AltModifier);
        QTRY_COMPARE(ListTexts(o.s->SchdListBox).size(), 3);
        const QRect first = o.d->RestoreListBox->visualRect(o.d->RestoreListBox->model()->index(0, 0));
        QTest::mouseDClick(o.d->RestoreListBox->viewport(), Qt::LeftButton, {}, first.center());
        QCOMPARE(ListTexts(o.s->SchdListBox).size(), 4);

        QTest::keyClick(o.d, Qt::Key_Escape);
        QVERIFY(!o.d->isVisible());
    }

    void aMissingEmptyOrUnreadableHistoryLeavesNothingToRestore()
    {
        struct Case {
            const char* name;
            std::function<void(FolderFixture&)> make;
            const char* status;  // nullptr: the dialog does not open
        };
        const Case cases[] = {
            {"missing", [](FolderFixture&) {}, "履歴ファイルはありません"},
            {"empty", [](FolderFixture& f) { f.WriteBytes("Quendari.his", ""); }, "履歴ファイルに復元できる予定はありません"},
            {"a folder", [](FolderFixture& f) { QDir(QString::fromStdString(f.Path())).mkdir(QStringLiteral("Quendari.his")); }, nullptr},
        };
        for (const auto& c : cases) {
            FolderFixture folder;
            folder.WriteLines("Quendari.dat", {"@@/@@/W4 00 4 ゴミ出し"});
            folder.WriteBytes("Quendari.ini", "[INIT]\r\nDSPMESG=0\r\n");
            c.make(folder);
            Opened o(folder);
            QVERIFY2(o.d, c.name);
            if (!c.status) {
                QVERIFY2(o.t.modals.empty(), c.name);
                QCOMPARE(o.t.dialogs.errors.size(), size_t(1));
                QVERIFY(QString::fromStdString(o.t.dialogs.errors[0]).contains(QStringLiteral("Quendari.his")));
                continue;
            }
            QCOMPARE(o.t.modals.size(), size_t(1));
            QVERIFY2(ListTexts(o.d->RestoreListBox).isEmpty(), c.name);
            QCOMPARE(o.d->StatusLabel->text(), Qu(c.status));
            QVERIFY(!o.d->RestoreButton->isEnabled());
            QTest::keyClick(o.d->FilterEdit, Qt::Key_Return);
            QVERIFY(o.t.dialogs.informs.empty());
        }
    }

    void theNewButtonsAltLetterClashesWithNoneOfItsPage()
    {
        FolderFixture folder;
        TestProgram t(folder, 2024y / 5 / 8);
        QStringList letters;
        for (auto* b : t.program.SetUpForm()->TabSheet2->findChildren<QAbstractButton*>()) {
            const auto m = QRegularExpression(QStringLiteral("&(\\w)")).match(b->text());
            if (m.hasMatch()) letters << m.captured(1).toUpper();
        }
        QVERIFY(letters.contains(QStringLiteral("U")));
        QCOMPARE(letters.removeDuplicates(), qsizetype(0));
        // Nor with the window's page-independent keys: Alt+U reaches the button.
        t.program.SetUpForm()->ShowPage(1);
        QVERIFY(QTest::qWaitForWindowActive(t.program.SetUpForm()));
        QTest::keyClick(t.program.SetUpForm(), Qt::Key_U, Qt::AltModifier);
        // A button's shortcut clicks it a moment later, as it shows itself pressed.
        QTRY_COMPARE(t.modals, std::vector<QString>{Qu("削除データの復元")});
        t.program.SetUpForm()->hide();
    }
};

QTEST_MAIN(RestoreFormTest)
#include "restore_form_test.moc"
