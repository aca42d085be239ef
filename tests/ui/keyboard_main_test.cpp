// The main window and the windows it opens, used with the keyboard alone on
// the offscreen platform: Tab order, choosing, completing and postponing,
// closing with past entries, the hidden entries and the greeting.
#include <QTimer>
#include <QtTest>
#include <functional>

#include "KeyboardSupport.h"
#include "TestSupport.h"
#include "ui/dialogs/THideSchForm.h"
#include "ui/dialogs/TListForm.h"
#include "ui/greeting/TMsgForm.h"
#include "ui/mainwin/TMainForm.h"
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
    "24/05/08 00 1 歯医者",
    "@@/@@/W4 00 4 ゴミ出し",
    "24/05/10 02 1 会議",
};

// The main window up and active, today's view built, the greeting noted.
struct Started {
    explicit Started(const FolderFixture& folder) : t(folder, 2024y / 5 / 8)
    {
        main = t.program.mainForm;
        ok = Activate(main);
        main->FormActivate();
        t.modals.clear();
    }
    ~Started() { main->hide(); }
    TestProgram t;
    TMainForm* main;
    bool ok = false;
};

// A past entry, so closing asks, and one to come; no greeting.
void WriteYesterdayAndTomorrow(const FolderFixture& folder)
{
    folder.WriteLines("Quendari.dat", {"24/05/07 00 1 昨日", "24/05/09 00 1 明日"});
    folder.WriteBytes("Quendari.ini", "[INIT]\r\nDSPMESG=0\r\n");
}

// Runs `act` once the past-entries question is up (it blocks while it asks).
void WhenAsked(TListForm* form, std::function<void(TListForm*)> act)
{
    auto* poll = new QTimer(form);
    QObject::connect(poll, &QTimer::timeout, form, [form, act, poll] {
        if (!form->isVisible() || !form->isActiveWindow()) return;
        poll->deleteLater();
        act(form);
    });
    poll->start(10);
}

}  // namespace

class KeyboardMainTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        InstallFontSubstitutions();
        QVERIFY(InstallJapaneseTexts());
    }

    void tabVisitsEveryEnabledControlInReadingOrderFromTheList()
    {
        FolderFixture folder;
        folder.WriteLines("Quendari.dat", kSchedule);
        Started run(folder);
        QVERIFY(run.ok);
        TMainForm* f = run.main;
        // The window opens in the list, so the arrow keys work at once.
        QCOMPARE(Focused(), f->MainListBox);
        // Disabled ones (完了, 「今日」にする, undo and redo) and the hidden postpone row are passed over.
        const QList<QWidget*> expected{f->MainImage, f->RegSpeedButton, f->PrintSpeedButton, f->InpeiSpeedButton, f->SpeedButton1, f->MonthButton,
                                       f->WeekButton, f->OkButton};
        const QList<QWidget*> round = TabRound();
        QVERIFY2(round == expected, qPrintable(Describe(round).join(" | ")));

        // With a one-off entry chosen, 完了 and the seven postpone buttons join in, before the list.
        f->MainListBox->setFocus();
        Press(Qt::Key_Down);
        QList<QWidget*> back = TabRound(Qt::ShiftModifier);
        std::reverse(back.begin(), back.end());
        QList<QWidget*> withRow{f->MainImage, f->RegSpeedButton, f->PrintSpeedButton, f->InpeiSpeedButton, f->SpeedButton1,
                                f->MonthButton, f->DelSpeedButton, f->WeekButton, f->OkButton};
        for (auto* b : f->PlusSpeedButtons) withRow << b;
        QVERIFY2(back == withRow, qPrintable(Describe(back).join(" | ")));
    }

    void theFirstArrowKeyChoosesALineEvenTheOnlyOne()
    {
        FolderFixture folder;
        folder.WriteLines("Quendari.dat", {"24/05/08 00 1 歯医者"});
        Started run(folder);
        QVERIFY(run.ok);
        TMainForm* f = run.main;
        QCOMPARE(Shown(*f), QStringList({Qu("歯医者")}));
        QCOMPARE(ChosenRow(f->MainListBox), -1);
        Press(Qt::Key_Down);
        QCOMPARE(ChosenRow(f->MainListBox), 0);
        QVERIFY(f->DelSpeedButton->isEnabled());
        QVERIFY(f->PlusSpeedButtons[0]->isVisible());
    }

    void theKeyboardCompletesAndPostpones()
    {
        struct Case {
            const char* name;
            std::function<void(TMainForm*)> press;  // from the list, with the first line chosen
            std::vector<std::string> stored;
        };
        const std::vector<std::string> completed{"24/05/10 02 1 会議", "@@/@@/W4 00 4 ゴミ出し"};
        const Case cases[] = {
            {"完了 by Tab and Enter",
             [](TMainForm* f) {
                 PressTimes(Qt::Key_Tab, 7);  // picture, 登録, P, the square, 設定, 月間, 完了
                 QVERIFY(Focused() == f->DelSpeedButton);
                 Press(Qt::Key_Return);
             },
             completed},
            {"完了 by Alt+C", [](TMainForm*) { Press(Qt::Key_C, Qt::AltModifier); }, completed},
            {"+3 by Shift+Tab and Space",
             [](TMainForm* f) {
                 PressTimes(Qt::Key_Tab, 5, Qt::ShiftModifier);  // +7 .. +3
                 QVERIFY(Focused() == f->PlusSpeedButtons[2]);
                 Press(Qt::Key_Space);
             },
             {"24/05/11 00 1 歯医者", "24/05/10 02 1 会議", "@@/@@/W4 00 4 ゴミ出し"}},
            {"+1 by Shift+Tab and Enter",
             [](TMainForm* f) {
                 PressTimes(Qt::Key_Tab, 7, Qt::ShiftModifier);
                 QVERIFY(Focused() == f->PlusSpeedButtons[0]);
                 Press(Qt::Key_Enter, Qt::KeypadModifier);
             },
             {"24/05/09 00 1 歯医者", "24/05/10 02 1 会議", "@@/@@/W4 00 4 ゴミ出し"}},
        };
        for (const auto& c : cases) {
            FolderFixture folder;
            folder.WriteLines("Quendari.dat", kSchedule);
            Started run(folder);
            QVERIFY(run.ok);
            TMainForm* f = run.main;
            QCOMPARE(Shown(*f).first(), Qu("歯医者"));
            Press(Qt::Key_Down);
            QCOMPARE(ChosenRow(f->MainListBox), 0);
            c.press(f);
            const auto stored = [&run] {
                std::vector<std::string> lines;
                for (const auto& line : run.t.program.state.schedule.Lines()) lines.push_back(ToUtf8(line));
                return lines;
            };
            // An Alt letter clicks after the button's short pressed look.
            QTRY_VERIFY2(stored() == c.stored, c.name);
            QVERIFY2(run.t.dialogs.errors.empty(), c.name);
            // The focus is back in the list for the next line.
            QVERIFY2(Focused() == f->MainListBox, c.name);
        }
    }

    void enterOrSpaceOnThePictureShowsTheLegend()
    {
        FolderFixture folder;
        Started run(folder);
        QVERIFY(run.ok);
        run.t.dialogs.informs.clear();  // the empty schedule's warning
        run.main->MainImage->setFocus(Qt::TabFocusReason);
        Press(Qt::Key_Return);
        Press(Qt::Key_Space);
        QCOMPARE(run.t.dialogs.informs.size(), size_t(2));
        QVERIFY(QString::fromStdString(run.t.dialogs.informs[1]).contains(Qu("週間表示にした時")));
    }

    void escapeClosesTheMainWindowAsItsCloseButtonDoes()
    {
        FolderFixture folder;
        folder.WriteLines("Quendari.dat", {"24/05/09 00 1 会議"});
        Started run(folder);
        QVERIFY(run.ok);
        Press(Qt::Key_Escape);
        QVERIFY(!run.main->isVisible());
    }

    void theKeyboardAnswersThePastEntriesQuestion()
    {
        struct Case {
            const char* name;
            int tabs;  // from the list to the button
            int key;
            bool closes;
            bool removed;
        };
        const Case cases[] = {
            {"削除して終了する", 1, Qt::Key_Return, true, true},
            {"削除しないで終了する", 2, Qt::Key_Space, true, false},
            {"プログラムに戻る", 3, Qt::Key_Return, false, false},
        };
        for (const auto& c : cases) {
            FolderFixture folder;
            WriteYesterdayAndTomorrow(folder);
            Started run(folder);
            QVERIFY(run.ok);
            TListForm* l = run.t.program.ListForm();
            QString enterInList, chosen;
            WhenAsked(l, [&](TListForm* form) {
                // The list has the focus; Enter there presses nothing, so nothing is deleted by it.
                enterInList = Describe(Focused());
                Press(Qt::Key_Return);
                if (!form->isVisible()) enterInList += " closed the window";
                PressTimes(Qt::Key_Tab, c.tabs);
                chosen = Describe(Focused());
                Press(c.key);
            });
            Press(Qt::Key_Escape);  // close the main window from the keyboard
            QCOMPARE(enterInList, QStringLiteral("LastListBox"));
            QCOMPARE(chosen, Qu(c.name));
            QVERIFY2(run.main->isVisible() == !c.closes, c.name);
            QVERIFY2(run.t.program.state.schedule.size() == (c.removed ? 1u : 2u), c.name);
        }
    }

    // Whatever ended the last question, the next one starts in the list: the
    // keys that kept the entries the first time keep them the second time too.
    void everyPastEntriesQuestionStartsInTheList()
    {
        FolderFixture folder;
        WriteYesterdayAndTomorrow(folder);
        Started run(folder);
        QVERIFY(run.ok);
        TListForm* l = run.t.program.ListForm();
        QStringList startedIn, pressed;
        const auto answer = [&](int tabs) {
            WhenAsked(l, [&, tabs](TListForm*) {
                startedIn << Describe(Focused());
                PressTimes(Qt::Key_Tab, tabs);
                pressed << Describe(Focused());
                Press(Qt::Key_Return);
            });
        };
        // プログラムに戻る by the keyboard, then by the mouse with the focus left on a button.
        answer(3);
        Press(Qt::Key_Escape);
        QVERIFY(run.main->isVisible());
        QVERIFY(Activate(run.main));
        WhenAsked(l, [&](TListForm* form) {
            startedIn << Describe(Focused());
            form->CansSpeedButton->setFocus(Qt::TabFocusReason);
            QTest::mouseClick(form->CansSpeedButton, Qt::LeftButton);
        });
        Press(Qt::Key_Escape);
        QVERIFY(run.main->isVisible());
        QVERIFY(Activate(run.main));
        answer(2);
        Press(Qt::Key_Escape);
        QCOMPARE(startedIn, QStringList({"LastListBox", "LastListBox", "LastListBox"}));
        QCOMPARE(pressed, QStringList({Qu("プログラムに戻る"), Qu("削除しないで終了する")}));
        QVERIFY(!run.main->isVisible());
        QCOMPARE(run.t.program.state.schedule.size(), 2u);
    }

    void theHiddenEntriesDialogWorksAndClosesByKeyboard()
    {
        FolderFixture folder;
        folder.WriteLines("Quendari.dat", {"@@/@@/W4*00 4 ゴミ出し"});
        Started run(folder);
        QVERIFY(run.ok);
        THideSchForm* d = run.t.program.HideSchForm();
        run.t.program.showModal = [](QDialog& dialog) { dialog.show(); };
        auto open = [&] {
            if (!Activate(run.main)) return false;
            run.main->InpeiSpeedButton->setFocus(Qt::TabFocusReason);
            Press(Qt::Key_Space);
            return Activate(d);
        };
        QVERIFY(open());
        QCOMPARE(Focused(), d->HideListBox);
        const QList<QWidget*> round = TabRound();
        QVERIFY2((round == QList<QWidget*>{d->RlsButton, d->OkButton, d->SearchBar->Edit}), qPrintable(Describe(round).join(" | ")));
        // Enter on the focused 閉じる closes; so does Escape.
        PressTimes(Qt::Key_Tab, 2);
        QCOMPARE(Focused(), d->OkButton);
        Press(Qt::Key_Return);
        QVERIFY(!d->isVisible());
        QVERIFY(open());
        Press(Qt::Key_Escape);
        QVERIFY(!d->isVisible());
        // The only line chosen by an arrow key, then the jump by Enter on the focused button.
        QVERIFY(open());
        Press(Qt::Key_Down);
        Press(Qt::Key_Tab);
        QCOMPARE(Focused(), d->RlsButton);
        Press(Qt::Key_Return);
        QVERIFY(!d->isVisible());
        TSetUpForm* s = run.t.program.SetUpForm();
        QVERIFY(s->isVisible());
        QCOMPARE(ChosenRow(s->SchdListBox), 0);
        s->hide();
    }

    void theGreetingClosesWithEnterOrEscape()
    {
        FolderFixture folder;
        TestProgram t(folder, 2024y / 5 / 8);
        TMsgForm* m = t.program.MsgForm();
        for (int key : {Qt::Key_Return, Qt::Key_Escape}) {
            QVERIFY(Activate(m));
            QCOMPARE(Focused(), m->OkButton);
            Press(key);
            QVERIFY(!m->isVisible());
        }
    }
};

QTEST_MAIN(KeyboardMainTest)
#include "keyboard_main_test.moc"
