// The setup window and the dialogs it opens, used with the keyboard alone on
// the offscreen platform; and no two controls shown at once share an Alt letter.
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QMap>
#include <QTabBar>
#include <QTimer>
#include <QtTest>

#include "KeyboardSupport.h"
#include "TestSupport.h"
#include "ui/dialogs/TBirthDayForm.h"
#include "ui/dialogs/TEditForm.h"
#include "ui/dialogs/THideSchForm.h"
#include "ui/dialogs/TListForm.h"
#include "ui/dialogs/TRestoreForm.h"
#include "ui/greeting/TMsgForm.h"
#include "ui/mainwin/TMainForm.h"
#include "ui/print/TPrinterForm.h"
#include "ui/setup/FontColourDialog.h"
#include "ui/setup/TSetUpForm.h"
#include "ui/shell/EntrySearchBar.h"
#include "ui/shell/Fonts.h"
#include "ui/shell/QtText.h"

using namespace quendaris;
using namespace quendaris::testing;
using namespace std::chrono;

namespace {

// 8 May 2024 is a Wednesday.
const std::vector<std::string> kSchedule = {
    "24/05/08 03 1 歯医者",
    "@@/12/25 00 2 ケーキ",
    "@@/@@/W4 00 4 ゴミ出し",
};

struct Started {
    explicit Started(const FolderFixture& folder, int page = 0) : t(folder, 2024y / 5 / 8)
    {
        s = t.program.SetUpForm();
        t.program.mainForm->FormActivate();
        s->ShowPage(page);
        ok = QTest::qWaitForWindowExposed(s) && Activate(s);
    }
    ~Started() { s->hide(); }
    TestProgram t;
    TSetUpForm* s;
    bool ok = false;
};

QStringList Stored(const Program& p)
{
    QStringList out;
    for (const auto& line : p.state.schedule.Lines()) out << Qs(line);
    return out;
}

// Closes the next modal window with `key` once it has the keyboard; notes its title.
void AnswerNextModal(int key, QString* title)
{
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, key, title] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isActiveWindow()) return;
        poll->stop();
        poll->deleteLater();
        *title = modal->windowTitle();
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : modal, Qt::Key(key));
    });
    poll->start(10);
}

// The Alt letter of a caption ("追加(&A)" gives A), or none.
QChar AltLetter(const QString& caption)
{
    for (qsizetype i = caption.indexOf('&'); i >= 0 && i + 1 < caption.size(); i = caption.indexOf('&', i + 2))
        if (caption[i + 1] != '&') return caption[i + 1].toUpper();
    return {};
}

// Every Alt letter of the window's visible controls, with the captions that use it.
QMap<QChar, QStringList> AltLetters(QWidget* window)
{
    QMap<QChar, QStringList> letters;
    auto note = [&](const QString& caption) {
        if (const QChar c = AltLetter(caption); !c.isNull()) letters[c] << caption;
    };
    for (auto* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window)) continue;
        if (auto* b = qobject_cast<QAbstractButton*>(w)) note(b->text());
        if (auto* l = qobject_cast<QLabel*>(w); l && l->buddy()) note(l->text());
        if (auto* g = qobject_cast<QGroupBox*>(w)) note(g->title());
        if (auto* bar = qobject_cast<QTabBar*>(w))
            for (int i = 0; i < bar->count(); ++i) note(bar->tabText(i));
    }
    return letters;
}

}  // namespace

class KeyboardSetupTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        InstallFontSubstitutions();
        QVERIFY(InstallJapaneseTexts());
    }

    void tabVisitsTheFirstPageInReadingOrder()
    {
        FolderFixture folder;
        folder.WriteLines("Quendari.dat", kSchedule);
        Started run(folder);
        QVERIFY(run.ok);
        TSetUpForm* s = run.s;
        s->PageControl1->tabBar()->setFocus(Qt::TabFocusReason);
        // At rest the boxes, the two rows and the list's buttons are disabled and passed over.
        QList<QWidget*> round = TabRound();
        QList<QWidget*> expected{s->SpeedButtonUC, s->SpeedButtonCY, s->SpeedButtonCM,  s->SpeedButtonCS,   s->SpeedButtonCW,
                                 s->InitSpeedButton, s->SpeedButtonPeriod, s->InputEdit, s->SearchBar->Edit, s->SchdListBox, s->ImportButton,
                                 s->CloseSpeedButton};
        QVERIFY2(round == expected, qPrintable(Describe(round).join(" | ")));

        // 循環「指」 by Space: both rows come in; then the period panel's controls over the list.
        s->SpeedButtonCS->setFocus(Qt::TabFocusReason);
        Press(Qt::Key_Space);
        QVERIFY(s->SpeedButtonCS->isChecked());
        s->PageControl1->tabBar()->setFocus(Qt::TabFocusReason);
        round = TabRound();
        expected = {s->SpeedButtonUC, s->SpeedButtonCY, s->SpeedButtonCM, s->SpeedButtonCS, s->SpeedButtonCW, s->InitSpeedButton,
                    s->SpeedButtonPeriod};
        for (auto* b : s->SelSpeedButtons) expected << b;
        for (auto* b : s->SpeedButtonWeeks) expected << b;
        expected << s->InputEdit << s->SearchBar->Edit << s->SchdListBox << s->ImportButton << s->CloseSpeedButton;
        QVERIFY2(round == expected, qPrintable(Describe(round).join(" | ")));

        s->SpeedButtonPeriod->setFocus(Qt::TabFocusReason);
        Press(Qt::Key_Return);
        QVERIFY(s->PanelPeriod->isVisible());
        s->InputEdit->setFocus(Qt::TabFocusReason);
        round = TabRound();
        QVERIFY2(round.mid(0, 6) == (QList<QWidget*>{s->MaskEditPeriod, s->PeriodCalendarButton, s->SpeedButtonCans, s->SpeedButtonClose,
                                                     s->SearchBar->Edit, s->SchdListBox}),
                 qPrintable(Describe(round).join(" | ")));
    }

    void theKeyboardAddsLoadsChangesAndDeletes()
    {
        FolderFixture folder;
        folder.WriteLines("Quendari.dat", kSchedule);
        Started run(folder);
        QVERIFY(run.ok);
        TSetUpForm* s = run.s;

        // Add: 標準形式 by Tab and Space, then the boxes with Enter between them.
        s->PageControl1->tabBar()->setFocus(Qt::TabFocusReason);
        Press(Qt::Key_Tab);
        QCOMPARE(Focused(), s->SpeedButtonUC);
        Press(Qt::Key_Space);
        QCOMPARE(Focused(), s->MonthEdit);
        QTest::keyClicks(Focused(), "6");
        Press(Qt::Key_Return);
        QTest::keyClicks(Focused(), "1");
        Press(Qt::Key_Return);
        Press(Qt::Key_Return);
        QCOMPARE(Focused(), s->InputEdit);
        QTest::keyClicks(Focused(), "plan");
        Press(Qt::Key_Return);
        QCOMPARE(Stored(run.t.program), QStringList({Qu("24/05/08 03 1 歯医者"), Qu("24/06/01 00 1 plan"), Qu("@@/12/25 00 2 ケーキ"),
                                                     Qu("@@/@@/W4 00 4 ゴミ出し")}));
        // The new line is highlighted, not loaded, and the list has the focus.
        QCOMPARE(Focused(), s->SchdListBox);
        QCOMPARE(ChosenRow(s->SchdListBox), 1);
        QVERIFY(!s->Editor().loaded);

        // Arrows browse: each line loads as a click would, and the focus stays in the list.
        Press(Qt::Key_Down);
        QCOMPARE(ChosenRow(s->SchdListBox), 2);
        QVERIFY(s->SpeedButtonCY->isChecked());
        QCOMPARE(s->InputEdit->text(), Qu("ケーキ"));
        QCOMPARE(Focused(), s->SchdListBox);
        Press(Qt::Key_Up);
        QCOMPARE(s->InputEdit->text(), QStringLiteral("plan"));
        QCOMPARE(Focused(), s->SchdListBox);

        // Enter loads as a click does: the focus goes to the kind's first box.
        Press(Qt::Key_Return);
        QCOMPARE(Focused(), s->MonthEdit);
        Press(Qt::Key_Return);
        QTest::keyClicks(Focused(), "2");  // typed over: day 2
        // Change with its Alt letter, which clicks after the button's short pressed look.
        Press(Qt::Key_E, Qt::AltModifier);
        QTRY_COMPARE(Stored(run.t.program).at(1), Qu("24/06/02 00 1 plan"));
        QCOMPARE(Focused(), s->SchdListBox);

        // Delete: the changed line is still highlighted and the arrows go on from it; then Tab to 削除 and Enter.
        QCOMPARE(ChosenRow(s->SchdListBox), 1);
        Press(Qt::Key_Down);
        QCOMPARE(ChosenRow(s->SchdListBox), 2);
        Press(Qt::Key_Up);
        QCOMPARE(ChosenRow(s->SchdListBox), 1);
        QCOMPARE(s->InputEdit->text(), QStringLiteral("plan"));
        PressTimes(Qt::Key_Tab, 2);  // 追加 is disabled: 修整, 削除
        QCOMPARE(Focused(), s->DelSpeedButton);
        Press(Qt::Key_Return);
        QCOMPARE(Stored(run.t.program), QStringList({Qu("24/05/08 03 1 歯医者"), Qu("@@/12/25 00 2 ケーキ"), Qu("@@/@@/W4 00 4 ゴミ出し")}));
        QVERIFY(run.t.dialogs.errors.empty() && run.t.dialogs.informs.empty());
    }

    // After a change or a deletion the highlight stays where the user was, so
    // the next key goes on from there instead of back to the first line.
    void theKeysGoOnFromTheLineJustChanged()
    {
        FolderFixture folder;
        folder.WriteLines("Quendari.dat", {"24/05/01 00 1 a", "24/05/02 00 1 b", "24/05/03 00 1 c", "24/05/04 00 1 d",
                                           "24/05/05 00 1 e", "24/05/06 00 1 f", "24/05/07 00 1 g"});
        Started run(folder);
        QVERIFY(run.ok);
        TSetUpForm* s = run.s;
        const auto stored = [&] { return Stored(run.t.program); };
        QCOMPARE(Focused(), s->SchdListBox);  // where the window opens
        PressTimes(Qt::Key_Down, 3);
        QCOMPARE(ChosenRow(s->SchdListBox), 2);
        s->InputEdit->setFocus(Qt::TabFocusReason);
        Press(Qt::Key_End);  // Tab chose the whole text; the mark goes after it
        QTest::keyClicks(s->InputEdit, "!");
        Press(Qt::Key_E, Qt::AltModifier);
        QTRY_COMPARE(stored().at(2), QStringLiteral("24/05/03 00 1 c!"));
        QCOMPARE(Focused(), s->SchdListBox);
        QCOMPARE(ChosenRow(s->SchdListBox), 2);
        Press(Qt::Key_End);
        QCOMPARE(ChosenRow(s->SchdListBox), 6);
        QCOMPARE(s->InputEdit->text(), QStringLiteral("g"));
        PressTimes(Qt::Key_Up, 2);
        QCOMPARE(s->InputEdit->text(), QStringLiteral("e"));
        Press(Qt::Key_D, Qt::AltModifier);
        QTRY_COMPARE(stored().size(), 6);
        QCOMPARE(ChosenRow(s->SchdListBox), 4);  // f, now in e's place; not loaded
        QVERIFY(!s->Editor().loaded);
        Press(Qt::Key_Up);
        QCOMPARE(ChosenRow(s->SchdListBox), 3);
        QCOMPARE(s->InputEdit->text(), QStringLiteral("d"));
        Press(Qt::Key_PageDown);
        QCOMPARE(ChosenRow(s->SchdListBox), 5);
    }

    void aListOfOneLineIsChosenByAnyArrowKey()
    {
        for (int key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_Home, Qt::Key_End}) {
            FolderFixture folder;
            folder.WriteLines("Quendari.dat", {"@@/12/25 00 2 ケーキ"});
            Started run(folder);
            QVERIFY(run.ok);
            TSetUpForm* s = run.s;
            s->SchdListBox->setFocus(Qt::TabFocusReason);
            Press(key);
            QCOMPARE(ChosenRow(s->SchdListBox), 0);
            QCOMPARE(s->InputEdit->text(), Qu("ケーキ"));
            QVERIFY(s->DelSpeedButton->isEnabled());
            QCOMPARE(Focused(), s->SchdListBox);
        }
    }

    void escapeClosesAsTheTitleBarDoesAndAsksAboutUnsavedSettings()
    {
        FolderFixture folder;
        folder.WriteLines("Quendari.dat", kSchedule);
        Started run(folder);
        QVERIFY(run.ok);
        TSetUpForm* s = run.s;
        s->SchdListBox->setFocus(Qt::TabFocusReason);
        Press(Qt::Key_Down);  // a line loaded: the title bar's close leaves the editor as it is
        Press(Qt::Key_Escape);
        QVERIFY(!s->isVisible());
        QVERIFY(s->Editor().loaded);

        // A changed setting: Escape asks the window's question; Cancel stays, No closes.
        s->ShowPage(1);
        QVERIFY(Activate(s));
        s->StaCheckBox->setFocus(Qt::TabFocusReason);
        Press(Qt::Key_Space);
        run.t.dialogs.answers = {Answer::Cancel, Answer::No};
        Press(Qt::Key_Escape);
        QVERIFY(s->isVisible());
        Press(Qt::Key_Escape);
        QVERIFY(!s->isVisible());
        QCOMPARE(run.t.dialogs.questions, (std::vector<std::string>(2, "データは更新されています。保存しますか？")));
    }

    // Each Alt letter of the first page leads to the one control its caption underlines.
    void altNChoosesTheNthWeekdayKindAndAltCCloses()
    {
        FolderFixture folder;
        Started run(folder);
        QVERIFY(run.ok);
        TSetUpForm* s = run.s;
        s->InputEdit->setFocus(Qt::TabFocusReason);
        Press(Qt::Key_N, Qt::AltModifier);
        QTRY_VERIFY(s->SpeedButtonCS->isChecked());
        QVERIFY(s->isVisible());
        Press(Qt::Key_C, Qt::AltModifier);
        QTRY_VERIFY(!s->isVisible());
        // Enter on the focused 閉じる closes the window too.
        QVERIFY(Activate(s));
        s->CloseSpeedButton->setFocus(Qt::TabFocusReason);
        Press(Qt::Key_Return);
        QVERIFY(!s->isVisible());
    }

    void tabVisitsTheSettingsPageInReadingOrder()
    {
        FolderFixture folder;
        Started run(folder, 1);
        QVERIFY(run.ok);
        TSetUpForm* s = run.s;
        s->PageControl1->tabBar()->setFocus(Qt::TabFocusReason);
        const QList<QWidget*> round = TabRound();
        QList<QWidget*> expected{s->StaCheckBox, s->ImeCheckBox, s->ClnCheckBox, s->HisCheckBox,
                                 s->BmpCheckBox, s->FixCheckBox, s->BioCheckBox, s->MsgCheckBox, s->HolCheckBox,
                                 s->NtfCheckBox, s->RawCheckBox};
        expected << s->MsgRadioButtons->checkedButton();  // one stop for the group, on its choice; the arrows choose in it
        expected << s->TodayComboBox << s->WeekComboBox << s->FontButton << s->PrinterButton << s->BirthButton << s->HisButton
                 << s->SaveSpeedButton << s->SetCloseSpeedButton << s->ServerButton << s->RestoreButton << s->AboutSpeedButton << s->FolderEdit
                 << s->CalCheckBox << s->CalFolderEdit << s->CalFolderButton;
        QVERIFY2(round == expected, qPrintable(Describe(round).join(" | ")));
        // Ctrl+Tab turns the page.
        Press(Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(s->PageControl1->currentIndex(), 0);
    }

    void theSettingsPageOpensItsSideWindowsAndEachClosesByKeyboard()
    {
        FolderFixture folder;
        Started run(folder, 1);
        QVERIFY(run.ok);
        TSetUpForm* s = run.s;
        Program& p = run.t.program;
        p.showModal = [](QDialog& d) { d.exec(); };
        run.t.dialogs.informs.clear();  // the empty schedule's warning
        struct Case {
            QWidget* from;
            int key;
            Qt::KeyboardModifiers modifiers;
            QString title;
        };
        // The context-menu key on 過去データの閲覧 does what its right click does.
        const Case cases[] = {
            {s->BirthButton, Qt::Key_Return, Qt::NoModifier, Qu("誕生日の入力")},
            {s->HisButton, Qt::Key_Menu, Qt::NoModifier, Qu("過去データ閲覧用エディタの登録")},
            {s->HisButton, Qt::Key_F10, Qt::ShiftModifier, Qu("過去データ閲覧用エディタの登録")},
            {s->RestoreButton, Qt::Key_Space, Qt::NoModifier, Qu("削除データの復元")},
        };
        for (const auto& c : cases) {
            QString closed;
            AnswerNextModal(Qt::Key_Escape, &closed);
            QVERIFY(Activate(s));
            c.from->setFocus(Qt::TabFocusReason);
            Press(c.key, c.modifiers);
            QCOMPARE(closed, c.title);
            QVERIFY(!QApplication::activeModalWidget());
            // The keyboard is back on the button that opened the dialog, not on a check box.
            QTRY_VERIFY(s->isActiveWindow());
            QCOMPARE(Focused(), c.from);
        }
        // The print settings sit beside the window; Escape closes them too.
        QVERIFY(Activate(s));
        s->PrinterButton->setFocus(Qt::TabFocusReason);
        Press(Qt::Key_Return);
        QVERIFY(Activate(p.PrinterForm()));
        QCOMPARE(Focused(), p.PrinterForm()->UpSpcScrollBar);
        const int lines = p.state.settings.UPSPACE;
        Press(Qt::Key_Right);
        QCOMPARE(p.state.settings.UPSPACE, lines + 1);
        Press(Qt::Key_Escape);
        QVERIFY(!p.PrinterForm()->isVisible());
        // Left on 閉じる, it opens again at its first bar.
        QVERIFY(Activate(s));
        s->PrinterButton->setFocus(Qt::TabFocusReason);
        Press(Qt::Key_Return);
        QVERIFY(Activate(p.PrinterForm()));
        p.PrinterForm()->CloseButton->setFocus(Qt::TabFocusReason);
        Press(Qt::Key_Return);
        QVERIFY(!p.PrinterForm()->isVisible());
        QVERIFY(Activate(s));
        s->PrinterButton->setFocus(Qt::TabFocusReason);
        Press(Qt::Key_Return);
        QVERIFY(Activate(p.PrinterForm()));
        QCOMPARE(Focused(), p.PrinterForm()->UpSpcScrollBar);
        Press(Qt::Key_Escape);
        QVERIFY(run.t.dialogs.informs.empty() && run.t.dialogs.errors.empty());
    }

    void theSideDialogsPressTheFocusedButtonWithEnter()
    {
        FolderFixture folder;
        TestProgram t(folder, 2024y / 5 / 8);
        Program& p = t.program;
        // 閉じる of the viewer path, the print settings and the birthday, reached by Tab.
        struct Case {
            QWidget* window;
            QWidget* button;
        };
        const Case cases[] = {
            {p.EditForm(), p.EditForm()->CansButton},
            {p.PrinterForm(), p.PrinterForm()->CloseButton},
            {p.BirthDayForm(), p.BirthDayForm()->SpeedButton1},
        };
        for (const auto& c : cases) {
            QVERIFY(Activate(c.window));
            for (int i = 0; i < 10 && Focused() != c.button; ++i) Press(Qt::Key_Tab);
            QCOMPARE(Focused(), c.button);
            Press(Qt::Key_Return);
            QVERIFY2(!c.window->isVisible(), qPrintable(c.window->windowTitle()));
        }
        QVERIFY(t.dialogs.questions.empty());
    }

    void escapeCancelsTheWholeFontDialogAndEnterTakesIt()
    {
        const FontChoice stored{Sj("ＭＳ ゴシック"), 11, 0, 0};
        // In Qt's own part of the dialog: its list of faces, and its size box.
        const auto faces = [](FontColourDialog& d) -> QWidget* { return d.FontPart->findChild<QListView*>(); };
        const auto size = [](FontColourDialog& d) -> QWidget* { return d.FontPart->findChildren<QLineEdit*>().last(); };
        const struct {
            std::function<QWidget*(FontColourDialog&)> in;
            int key;
        } cases[] = {{faces, Qt::Key_Escape}, {size, Qt::Key_Escape}, {faces, Qt::Key_Return}, {size, Qt::Key_Return}};
        for (const auto& [in, key] : cases) {
            FontColourDialog dialog(stored, nullptr);
            QTimer::singleShot(0, &dialog, [&, in = in, key = key] {
                QWidget* target = in(dialog);
                target->setFocus(Qt::TabFocusReason);
                QTest::keyClick(target, Qt::Key(key));
                if (dialog.isVisible()) dialog.done(42);  // the key left the dialog open, perhaps emptied
            });
            QCOMPARE(dialog.exec(), key == Qt::Key_Escape ? int(QDialog::Rejected) : int(QDialog::Accepted));
        }
    }

    void noTwoControlsShownAtOnceShareAnAltLetter()
    {
        FolderFixture folder;
        TestProgram t(folder, 2024y / 5 / 8);
        Program& p = t.program;
        p.mainForm->FormActivate();
        FontColourDialog font(FontChoice{}, nullptr);
        const QList<QWidget*> windows{p.mainForm,   p.ListForm(),    p.HideSchForm(), p.BirthDayForm(), p.EditForm(),
                                      p.PrinterForm(), p.MsgForm(),    &p.RestoreForm(), &font};
        for (QWidget* w : windows) {
            for (const auto& [letter, captions] : AltLetters(w).asKeyValueRange())
                QVERIFY2(captions.size() == 1, qPrintable(w->windowTitle() + ": " + captions.join(" | ")));
        }
        // The setup window page by page.
        TSetUpForm* s = p.SetUpForm();
        for (int page : {0, 1}) {
            s->PageControl1->setCurrentIndex(page);
            for (const auto& [letter, captions] : AltLetters(s).asKeyValueRange())
                QVERIFY2(captions.size() == 1, qPrintable(captions.join(" | ")));
        }
    }
};

QTEST_MAIN(KeyboardSetupTest)
#include "keyboard_setup_test.moc"
