// Selecting, completing and postponing entries in the main window, the
// blinking hidden-entries button and the picture's chatter, driven as a
// user would on the offscreen platform.
#include <QtTest>

#include "TestSupport.h"
#include "core/store/DataFile.h"
#include "core/mainwin/Chatter.h"
#include "ui/mainwin/TMainForm.h"
#include "ui/setup/TSetUpForm.h"
#include "ui/shell/Fonts.h"
#include "ui/shell/QtText.h"

using namespace quendaris;
using namespace quendaris::testing;
using namespace std::chrono;

namespace {

// 8 May 2024 is a Wednesday.
const std::vector<std::string> kSchedule = {
    "24/05/08 00 1 歯医者",
    "24/05/11 03 1 会議",
    "@@/@@/W4 00 4 ゴミ出し",
    "24/05/10 02 6 出張 ▼FROM▼24/05/07",
    "@@/05/09 03 2 記念日",
    "24/05/12 00 1 旅行",
};

// A click on the displayed line with this text.
void ClickLine(TMainForm* f, const char* utf8)
{
    const int row = int(Shown(*f).indexOf(Qu(utf8)));
    QVERIFY2(row >= 0, utf8);
    const QRect r = f->MainListBox->visualRect(f->MainListBox->model()->index(row, 0));
    QTest::mouseClick(f->MainListBox->viewport(), Qt::LeftButton, {}, r.center());
}

bool PostponeRowShown(const TMainForm* f)
{
    bool all = f->PlusPanel->isVisible();
    for (auto* b : f->PlusSpeedButtons) all = all && b->isVisible();
    return all && !f->DateLabel->isVisible();
}

QImage Picture(const TMainForm* f) { return f->InpeiSpeedButton->icon().pixmap(10, 10).toImage(); }

// A program on 8 May 2024 with the schedule, its window shown and today's view built.
struct Started {
    explicit Started(const FolderFixture& folder, const char* ini = "[INIT]\r\nDSPMESG=0\r\n") : t((Prepare(folder, ini), folder), 2024y / 5 / 8)
    {
        f = t.program.mainForm;
        f->show();
        f->FormActivate();
    }
    static void Prepare(const FolderFixture& folder, const char* ini)
    {
        folder.WriteLines("Quendari.dat", kSchedule);
        folder.WriteBytes("Quendari.ini", ini);
    }
    TestProgram t;
    TMainForm* f;
};

}  // namespace

class MainFormEditsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        InstallFontSubstitutions();
        QVERIFY(InstallJapaneseTexts());
    }

    // The start makes only the main window; the setup window, made when the
    // user first opens it, shows everything that happened before it existed.
    void theSetupWindowMadeLateShowsWhatHappenedBeforeIt()
    {
        FolderFixture folder;
        QImage red(20, 20, QImage::Format_RGB32);
        red.fill(Qt::red);
        QVERIFY(red.save(QString::fromStdString(folder.Path() + "B.bmp"), "BMP"));
        Started run(folder, "[INIT]\r\nDSPMESG=0\r\nIMEAUTO=1\r\nUSEBMPF=1\r\nGIRLTDY=1\r\n");
        TMainForm* f = run.f;
        Program& p = run.t.program;
        QVERIFY(!p.setUpForm && !p.msgForm && !p.listForm && !p.hideSchForm && !p.printerForm && !p.editForm && !p.birthDayForm);
        QCOMPARE(f->MainImage->pixmap().toImage().pixelColor(5, 5), QColor(Qt::red));  // B.bmp, read without the setup window

        // Postponed in the main window before the setup window exists: undoable there too.
        ClickLine(f, "歯医者");
        f->PostponeSelected(1);
        const auto saved = ReadTextLines(folder.Path() + "Quendari.dat").lines;
        QVERIFY(std::find(saved.begin(), saved.end(), Sj("24/05/09 00 1 歯医者")) != saved.end());
        QVERIFY(!p.setUpForm);

        f->RegSpeedButtonClick();
        TSetUpForm* s = p.setUpForm;
        QVERIFY(s && s->isVisible());
        QCOMPARE(s->PageControl1->currentIndex(), 0);
        QCOMPARE(QApplication::focusWidget() ? QApplication::focusWidget() : s->focusWidget(), s->SchdListBox);
        const QStringList rows = ListTexts(s->SchdListBox);
        QVERIFY2(rows.contains(Qu("24/05/09 00 1 歯医者")) && !rows.contains(Qu("24/05/08 00 1 歯医者")), qPrintable(rows.join('|')));
        QCOMPARE(rows.size(), int(kSchedule.size()));
        QVERIFY(s->UndoSpeedButton->isEnabled());
        // The settings page mirrors the settings, as the first view would have made it.
        QVERIFY(s->ImeCheckBox->isChecked() && s->BmpCheckBox->isChecked() && !s->MsgCheckBox->isChecked());
        QCOMPARE(s->TodayComboBox->currentIndex(), 1);
        QCOMPARE(s->Images[1]->pixmap().toImage().pixelColor(5, 5), QColor(Qt::red));
        s->hide();
    }

    void aSelectionEnablesCompletingAndOffersPostponingByKind()
    {
        FolderFixture folder;
        Started run(folder);
        TMainForm* f = run.f;
        QCOMPARE(Shown(*f), QStringList({Qu("歯医者"), Qu("ゴミ出し"), Qu("出張 ▼FROM▼24/05/07"), Qu("[後 1日] 記念日"), Qu("[後 3日] 会議")}));
        QCOMPARE(f->PlusPanel->text(), Qu(" 予定の延長→"));
        QCOMPARE(f->PlusSpeedButtons[0]->text(), QStringLiteral("+1"));
        QCOMPARE(f->PlusSpeedButtons[6]->toolTip(), Qu("予定を７日延長する"));
        QVERIFY(!PostponeRowShown(f) && f->DateLabel->isVisible());

        const struct {
            const char* line;
            bool complete, postpone;
            const char* postponeLine;
        } cases[] = {
            {"歯医者", true, true, "24/05/08 00 1 歯医者"},
            {"ゴミ出し", true, false, nullptr},
            {"出張 ▼FROM▼24/05/07", false, false, nullptr},
            {"[後 3日] 会議", true, true, "24/05/11 03 1 会議"},
            {"[後 1日] 記念日", true, false, nullptr},
        };
        for (const auto& c : cases) {
            ClickLine(f, c.line);
            QVERIFY2(f->DelSpeedButton->isEnabled() == c.complete, c.line);
            QVERIFY2(PostponeRowShown(f) == c.postpone, c.line);
            if (c.postponeLine) {
                QCOMPARE(ToUtf8(f->Postpone().line), std::string(c.postponeLine));
                QCOMPARE(t_index(run, c.postponeLine), f->Postpone().index);
            }
        }
        // Either view action ends the selection, the button and the row.
        ClickLine(f, "歯医者");
        QTest::mouseClick(f->WeekButton, Qt::LeftButton);
        QVERIFY(!f->DelSpeedButton->isEnabled() && !PostponeRowShown(f));
        QVERIFY(!f->MainListBox->selectionModel()->hasSelection());
        QCOMPARE(Shown(*f), QStringList({Qu("[2024/05/09木曜]◎ 記念日"), Qu("[2024/05/11土曜]◇ 会議"), Qu("[2024/05/12日曜]◇ 旅行")}));
        ClickLine(f, "[2024/05/11土曜]◇ 会議");
        QVERIFY(f->DelSpeedButton->isEnabled() && PostponeRowShown(f));
        ClickLine(f, "[2024/05/09木曜]◎ 記念日");
        QVERIFY(f->DelSpeedButton->isEnabled() && !PostponeRowShown(f));

        // A click below the lines or a Ctrl+click drops the selection: nothing is
        // left to complete, and "+1" can no longer move an entry nobody sees chosen.
        QListView* list = f->MainListBox;
        ClickLine(f, "[2024/05/11土曜]◇ 会議");
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(10, list->viewport()->height() - 5));
        QVERIFY(!list->selectionModel()->hasSelection());
        QVERIFY(!f->DelSpeedButton->isEnabled() && !PostponeRowShown(f));
        ClickLine(f, "[2024/05/11土曜]◇ 会議");
        const QRect r = list->visualRect(list->model()->index(1, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, r.center());
        QVERIFY(!list->selectionModel()->hasSelection());
        QVERIFY(!f->DelSpeedButton->isEnabled() && !PostponeRowShown(f));
    }

    void completingDeletesAOneOffEntryHistoryFirstAndRemovesOnlyItsLine()
    {
        FolderFixture folder;
        Started run(folder, "[INIT]\r\nDSPMESG=0\r\nSAVEHIS=1\r\n");
        TMainForm* f = run.f;
        QAbstractItemView* setupList = run.t.program.SetUpForm()->SchdListBox;
        QCOMPARE(setupList->model()->rowCount(), 6);
        ClickLine(f, "[後 3日] 会議");
        QTest::mouseClick(f->DelSpeedButton, Qt::LeftButton);

        QCOMPARE(Shown(*f), QStringList({Qu("歯医者"), Qu("ゴミ出し"), Qu("出張 ▼FROM▼24/05/07"), Qu("[後 1日] 記念日")}));
        QCOMPARE(ListTexts(f->MainListBox), Shown(*f));
        QCOMPARE(f->Rows()[3].head, Sj("@@/05/09 03 2 "));  // headers went with their lines
        QVERIFY(!f->MainListBox->selectionModel()->hasSelection());  // no neighbour picked up
        QVERIFY(!f->DelSpeedButton->isEnabled() && !PostponeRowShown(f));
        QCOMPARE(FileText(folder, "Quendari.his"), Qu("24/05/11 03 1 会議\r\n"));
        QVERIFY(!FileText(folder, "Quendari.dat").contains(Qu("会議")));
        QCOMPARE(setupList->model()->rowCount(), 5);
        QVERIFY(!ListTexts(setupList).contains(Qu("24/05/11 03 1 会議")));
        QVERIFY(run.t.dialogs.errors.empty() && run.t.dialogs.informs.empty());
    }

    void completingARecurringEntryHidesItAndStartsTheBlinking()
    {
        FolderFixture folder;
        Started run(folder, "[INIT]\r\nDSPMESG=0\r\nSAVEHIS=1\r\n");
        TMainForm* f = run.f;
        AppState& state = run.t.program.state;
        // Nothing hidden: the first tick stops the timer and the grey square stays.
        QVERIFY(!state.hiddenBlinkOn);
        f->Timer1Timer();
        QVERIFY(!f->Timer1->isActive());
        QCOMPARE(Picture(f), f->InpeiOffImage.toImage());

        ClickLine(f, "[後 1日] 記念日");
        QTest::mouseClick(f->DelSpeedButton, Qt::LeftButton);
        QVERIFY(!Shown(*f).contains(Qu("[後 1日] 記念日")));
        QVERIFY(FileText(folder, "Quendari.dat").contains(Qu("@@/05/09*03 2 記念日\r\n")));
        QCOMPARE(FileText(folder, "Quendari.his"), QStringLiteral("<none>"));
        QVERIFY(state.hiddenBlinkOn);
        QVERIFY(f->Timer1->isActive());
        QCOMPARE(f->Timer1->interval(), 500);
        QVERIFY(ListTexts(run.t.program.SetUpForm()->SchdListBox).contains(Qu("@@/05/09*03 2 記念日")));

        // Red, grey, red ... while it blinks; when it ends the timer stops and the picture stays.
        f->Timer1Timer();
        QCOMPARE(Picture(f), f->InpeiOnImage.toImage());
        f->Timer1Timer();
        QCOMPARE(Picture(f), f->InpeiOffImage.toImage());
        f->Timer1Timer();
        QCOMPARE(Picture(f), f->InpeiOnImage.toImage());
        QVERIFY(f->InpeiOnImage.toImage() != f->InpeiOffImage.toImage());
        state.hiddenBlinkOn = false;
        f->Timer1Timer();
        QVERIFY(!f->Timer1->isActive());
        QCOMPARE(Picture(f), f->InpeiOnImage.toImage());

        // The blinking survives a view switch.
        state.hiddenBlinkOn = true;
        f->Timer1->start();
        QTest::mouseClick(f->WeekButton, Qt::LeftButton);
        QVERIFY(state.hiddenBlinkOn && f->Timer1->isActive());
    }

    void aLineThatLeadsToNoStoredEntryChangesNothing()
    {
        FolderFixture folder;
        folder.WriteLines("Quendari.dat", {"24/05/02 00 1 会議"});
        TestProgram t(folder, 2024y / 5 / 1);  // the week runs 2 to 8 May
        TMainForm* f = t.program.mainForm;
        f->show();
        f->FormActivate();
        QTest::mouseClick(f->WeekButton, Qt::LeftButton);
        const QStringList before = Shown(*f);
        ClickLine(f, "[2024/05/03金曜]★ 憲法記念日です");
        QVERIFY(f->DelSpeedButton->isEnabled());
        QVERIFY(!PostponeRowShown(f));
        QTest::mouseClick(f->DelSpeedButton, Qt::LeftButton);
        QVERIFY(!f->DelSpeedButton->isEnabled());
        QCOMPARE(Shown(*f), before);
        QCOMPARE(t.program.state.schedule.size(), 1u);
        QCOMPARE(FileText(folder, "Quendari.dat"), Qu("24/05/02 00 1 会議\r\n"));

        // The stored line changed meanwhile: the old view line finds nothing.
        ClickLine(f, "[2024/05/02木曜]◇ 会議");
        t.program.state.schedule.ReplaceAt(0, Sj("24/05/02 00 1 会議X"));
        QTest::mouseClick(f->DelSpeedButton, Qt::LeftButton);
        QCOMPARE(ToUtf8(t.program.state.schedule[0]), std::string("24/05/02 00 1 会議X"));
        QVERIFY(t.dialogs.errors.empty() && t.dialogs.informs.empty());
    }

    void theSetupWindowFollowsAndNeverStoresOverAnotherLine()
    {
        FolderFixture folder;
        Started run(folder);
        TMainForm* f = run.f;
        TSetUpForm* s = run.t.program.SetUpForm();
        s->ShowPage(0);
        QAbstractItemView* list = s->SchdListBox;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(2, 0)).center());
        QCoreApplication::processEvents();
        QCOMPARE(s->InputEdit->text(), Qu("会議"));

        // A line above goes: the highlight stays on its line, which stays loaded.
        ClickLine(f, "歯医者");
        QTest::mouseClick(f->DelSpeedButton, Qt::LeftButton);
        QCOMPARE(list->selectionModel()->selectedRows().size(), 1);
        QCOMPARE(list->selectionModel()->selectedRows().first().data(EntryListModel::StoredLineRole).toString(), Qu("24/05/11 03 1 会議"));
        QCOMPARE(s->InputEdit->text(), Qu("会議"));

        // The loaded line itself goes: nothing is highlighted, and a change finds no line to replace.
        ClickLine(f, "[後 3日] 会議");
        QTest::mouseClick(f->DelSpeedButton, Qt::LeftButton);
        QVERIFY(!list->selectionModel()->hasSelection());
        const std::vector<std::string> before = run.t.program.state.schedule.Lines();
        QTest::keyClicks(s->InputEdit, "!");
        s->EditSpeedButtonClick();
        QVERIFY(run.t.program.state.schedule.Lines() == before);
        s->hide();
    }

    void failedWritesAreShownAndNeverLoseTheEntry()
    {
        // The history cannot take the line: it stays stored and shown.
        {
            FolderFixture folder;
            QDir(QString::fromStdString(folder.Path())).mkdir("Quendari.his");
            Started run(folder, "[INIT]\r\nDSPMESG=0\r\nSAVEHIS=1\r\n");
            ClickLine(run.f, "歯医者");
            QTest::mouseClick(run.f->DelSpeedButton, Qt::LeftButton);
            QCOMPARE(run.t.dialogs.errors.size(), size_t(1));
            QVERIFY(QString::fromStdString(run.t.dialogs.errors[0]).contains("Quendari.his"));
            QVERIFY(Shown(*run.f).contains(Qu("歯医者")));
            QCOMPARE(run.t.program.state.schedule.size(), 6u);
            QVERIFY(FileText(folder, "Quendari.dat").contains(Qu("歯医者")));
        }
        // The data file cannot be written: nothing changes, the view shows what
        // the file holds, and the entry stays chosen to be tried again.
        {
            FolderFixture folder;
            Started run(folder);
            const QByteArray before = FileText(folder, "Quendari.dat").toUtf8();
            run.t.program.state.paths.data = folder.Path() + "no-such-folder/Quendari.dat";
            ClickLine(run.f, "歯医者");
            QTest::mouseClick(run.f->DelSpeedButton, Qt::LeftButton);
            QCOMPARE(run.t.dialogs.errors.size(), size_t(1));
            QVERIFY(QString::fromStdString(run.t.dialogs.errors[0]).contains("Quendari.dat"));
            QVERIFY(Shown(*run.f).contains(Qu("歯医者")));
            QCOMPARE(run.t.program.state.schedule.size(), 6u);
            QVERIFY(run.f->DelSpeedButton->isEnabled());
            QVERIFY(!run.f->UndoSpeedButton->isEnabled());
            // Postponing meets the same failure the same way.
            ClickLine(run.f, "[後 3日] 会議");
            QTest::mouseClick(run.f->PlusSpeedButtons[0], Qt::LeftButton);
            QCOMPARE(run.t.dialogs.errors.size(), size_t(2));
            QCOMPARE(ToUtf8(run.t.program.state.schedule[2]), std::string("24/05/11 03 1 会議"));
            QVERIFY(Shown(*run.f).contains(Qu("[後 3日] 会議")));
            QVERIFY(run.f->PlusSpeedButtons[0]->isVisible());
            // Once the file can be written the same press works.
            run.t.program.state.paths.data = folder.Path() + "Quendari.dat";
            QTest::mouseClick(run.f->PlusSpeedButtons[0], Qt::LeftButton);
            QCOMPARE(run.t.dialogs.errors.size(), size_t(2));
            QCOMPARE(ToUtf8(run.t.program.state.schedule[2]), std::string("24/05/12 03 1 会議"));
            QVERIFY(FileText(folder, "Quendari.dat").toUtf8() != before);
        }
    }

    void undoAndRedoTakeBackCompletingAndPostponingByKeyAndButton()
    {
        FolderFixture folder;
        Started run(folder, "[INIT]\r\nDSPMESG=0\r\nSAVEHIS=1\r\n");
        TMainForm* f = run.f;
        f->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f));
        // The file as the store holds it after loading (sorted).
        const QString start = Qs(JoinLines(run.t.program.state.schedule.Lines()));
        const QStringList shown = Shown(*f);
        QVERIFY(!f->UndoSpeedButton->isEnabled() && !f->RedoSpeedButton->isEnabled());

        ClickLine(f, "歯医者");
        QTest::mouseClick(f->DelSpeedButton, Qt::LeftButton);
        ClickLine(f, "[後 3日] 会議");
        QTest::mouseClick(f->PlusSpeedButtons[1], Qt::LeftButton);
        const QString after = FileText(folder, "Quendari.dat");
        const QString history = FileText(folder, "Quendari.his");
        QCOMPARE(history, Qu("24/05/08 00 1 歯医者\r\n"));
        QCOMPARE(f->UndoSpeedButton->accessibleName(), Qu("元に戻す（延長）"));

        // Ctrl+Z twice: both steps taken back, the file and the view as they were.
        QTest::keyClick(f, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(f->UndoSpeedButton->accessibleName(), Qu("元に戻す（完了）"));
        QCOMPARE(f->RedoSpeedButton->accessibleName(), Qu("やり直す（延長）"));
        QTest::mouseClick(f->UndoSpeedButton, Qt::LeftButton);
        QCOMPARE(FileText(folder, "Quendari.dat"), start);
        QCOMPARE(Shown(*f), shown);
        QVERIFY(!f->UndoSpeedButton->isEnabled());
        // The history stays a log.
        QCOMPARE(FileText(folder, "Quendari.his"), history);

        // Ctrl+Shift+Z and Ctrl+Y make them again.
        QTest::keyClick(f, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QTest::keyClick(f, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(FileText(folder, "Quendari.dat"), after);
        QVERIFY(!f->RedoSpeedButton->isEnabled());
        QCOMPARE(FileText(folder, "Quendari.his"), history);

        // The setup window's list follows every step.
        TSetUpForm* s = run.t.program.SetUpForm();
        QTest::keyClick(f, Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClick(f, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(ListTexts(s->SchdListBox).join("\r\n") + "\r\n", start);
        QVERIFY(s->UndoSpeedButton->isEnabled() == f->UndoSpeedButton->isEnabled());
        QVERIFY(run.t.dialogs.errors.empty());
    }

    void postponingMovesTheEntryInPlaceAndRebuildsTheView()
    {
        FolderFixture folder;
        Started run(folder);
        TMainForm* f = run.f;
        ClickLine(f, "[後 3日] 会議");
        QTest::mouseClick(f->PlusSpeedButtons[1], Qt::LeftButton);
        QCOMPARE(Shown(*f), QStringList({Qu("歯医者"), Qu("ゴミ出し"), Qu("出張 ▼FROM▼24/05/07"), Qu("[後 1日] 記念日")}));
        QVERIFY(!PostponeRowShown(f) && !f->DelSpeedButton->isEnabled());
        // In place: the setup window shows it at its old place with its new date.
        QCOMPARE(ListTexts(run.t.program.SetUpForm()->SchdListBox).at(2), Qu("24/05/13 03 1 会議"));
        QVERIFY(FileText(folder, "Quendari.dat").startsWith(Qu("24/05/08 00 1 歯医者\r\n24/05/10 02 6 出張 ▼FROM▼24/05/07\r\n24/05/13 03 1 会議\r\n")));
        QCOMPARE(FileText(folder, "Quendari.his"), QStringLiteral("<none>"));
        QVERIFY(run.t.dialogs.informs.empty());

        // In the week view, "◇" lines; the week view is rebuilt.
        QTest::mouseClick(f->WeekButton, Qt::LeftButton);
        ClickLine(f, "[2024/05/12日曜]◇ 旅行");
        QTest::mouseClick(f->PlusSpeedButtons[6], Qt::LeftButton);
        QCOMPARE(Shown(*f), QStringList({Qu("[2024/05/09木曜]◎ 記念日"), Qu("[2024/05/13月曜]◇ 会議")}));
        QVERIFY(FileText(folder, "Quendari.dat").contains(Qu("24/05/19 00 1 旅行\r\n")));
    }

    void postponingFindsItsLineAgainWhenTheListChangedMeanwhile()
    {
        FolderFixture folder;
        Started run(folder);
        TMainForm* f = run.f;
        AppState& state = run.t.program.state;
        // Lines leave the store without a rebuild of the view, as the setup
        // window's removal of a malformed line does.
        ClickLine(f, "歯医者");
        QCOMPARE(f->Postpone().index, size_t(0));
        state.schedule.RemoveAt(0);
        run.t.program.SetUpForm()->ScheduleReset();
        const std::vector<std::string> before = state.schedule.Lines();
        QTest::mouseClick(f->PlusSpeedButtons[0], Qt::LeftButton);
        QVERIFY(state.schedule.Lines() == before);  // its line is gone: nothing moves
        QVERIFY(!PostponeRowShown(f));

        ClickLine(f, "[後 3日] 会議");
        QCOMPARE(f->Postpone().index, size_t(1));
        state.schedule.RemoveAt(0);  // "会議" now stands at index 0, "旅行" at 1
        run.t.program.SetUpForm()->ScheduleReset();
        QTest::mouseClick(f->PlusSpeedButtons[0], Qt::LeftButton);
        QCOMPARE(ToUtf8(state.schedule[0]), std::string("24/05/12 03 1 会議"));
        QCOMPARE(ToUtf8(state.schedule[1]), std::string("24/05/12 00 1 旅行"));
    }

    void thePictureChattersFromTheStart()
    {
        FolderFixture folder;
        TestProgram t(folder, 2024y / 5 / 8, 21, 59);
        TMainForm* f = t.program.mainForm;
        ChatterRandom random;
        const LocalTime now = t.clock.Now();
        // The first phrase is set while the window is created.
        QCOMPARE(f->MainImage->toolTip(), Qs(ChatterStep(now, random)));
        QVERIFY(f->MainImage->toolTip() != Qu("こんにちは！"));
        QVERIFY(f->Timer2->isActive());
        QCOMPARE(f->Timer2->interval(), 10000);
        for (int i = 0; i < 5; ++i) {
            f->Timer2Timer();
            QCOMPARE(f->MainImage->toolTip(), Qs(ChatterStep(now, random)));
        }
        // A second start says the same things in the same order.
        TestProgram again(folder, 2024y / 5 / 8, 21, 59);
        ChatterRandom fresh;
        QCOMPARE(again.program.mainForm->MainImage->toolTip(), Qs(ChatterStep(now, fresh)));
    }

private:
    static size_t t_index(Started& run, const char* utf8) { return run.t.program.state.schedule.IndexOfFirst(Sj(utf8)); }
};

QTEST_MAIN(MainFormEditsTest)
#include "mainform_edits_test.moc"
