// The setup window's first page driven as a user would, on the offscreen platform.
#include <sys/stat.h>

#include <QApplication>
#include <QFontInfo>
#include <QtTest>

#include "TestSupport.h"
#include "ui/mainwin/TMainForm.h"
#include "ui/setup/TSetUpForm.h"
#include "ui/shell/Colours.h"
#include "ui/shell/Fonts.h"
#include "ui/shell/ImeMode.h"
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

// Looks the row up by its whole text, so a check can find an entry after the list has been
// reordered; QList::indexOf gives -1 when no row matches, and the cases compare against -1 to
// prove a line is gone.
int RowOf(QAbstractItemView* view, const char* utf8) { return int(ListTexts(view).indexOf(Qu(utf8))); }

// Gathers the row numbers the selection model reports as selected, so a check can require exactly
// one highlighted row, as in {0}, rather than only a current index.
QList<int> ChosenRows(QAbstractItemView* view)
{
    QList<int> rows;
    for (const QModelIndex& i : view->selectionModel()->selectedRows()) rows << i.row();
    return rows;
}

// A click on a row of the list, as the mouse does it: press, release, then the load.
void ClickRow(QAbstractItemView* view, int row)
{
    // Column 0 is the only column used, and the click lands at the centre of that row's visual
    // rectangle so it falls inside the row rather than on an edge.
    const QRect r = view->visualRect(view->model()->index(row, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, r.center());
    // Lets events queued by the click run before returning, so the editor is filled by the time
    // the caller checks it.
    QCoreApplication::processEvents();
}

// Japanese text arrives as the input method commits it.
void Commit(QLineEdit* edit, const QString& text)
{
    // The commit string is delivered with no preedit text, and sendEvent runs synchronously, so
    // the text is in the box when this returns.
    QInputMethodEvent e;
    e.setCommitString(text);
    QCoreApplication::sendEvent(edit, &e);
}

// The number boxes must answer false here and the text box true; this is the widget's own answer
// to the input method query.
bool ImEnabled(QWidget* w) { return w->inputMethodQuery(Qt::ImEnabled).toBool(); }

// Reads the Active colour group; ButtonText is the default because most of the colours checked
// belong to tool buttons, and other roles are passed for labels and edit boxes.
QColor TextColour(QWidget* w, QPalette::ColorRole role = QPalette::ButtonText) { return w->palette().color(QPalette::Active, role); }

// Brings up a program dated 8 May 2024 with its main form activated and the setup window shown on
// page 0, then waits until that window is exposed and active, so that key clicks and focusWidget
// checks reach it.
struct Started {
    explicit Started(const FolderFixture& folder) : t(folder, 2024y / 5 / 8)
    {
        main = t.program.mainForm;
        s = t.program.SetUpForm();
        main->FormActivate();
        s->ShowPage(0);
        QVERIFY(QTest::qWaitForWindowExposed(s));
        s->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(s));
    }
    // The body hides the window while t is still alive, because members are destroyed only after
    // the destructor body has run.
    ~Started() { s->hide(); }
    TestProgram t;
    TMainForm* main;
    TSetUpForm* s;
};

}  // namespace

// Each private slot runs as one case, in declaration order, and each case builds its own
// FolderFixture so that data files written by one case never reach another.
class SetupRegistrationTest : public QObject {
    Q_OBJECT
private slots:
    // Runs once before every case; in Qt Test a failed check here stops the run before any case
    // starts.
    void initTestCase()
    {
        InstallFontSubstitutions();
        QVERIFY(InstallJapaneseTexts());
    }

    // No Started here: the window is never shown, so every check reads the state the form has
    // straight after construction.
    void pageShowsEveryControlWithItsCaptionHintAndColour()
    {
        FolderFixture folder;
        folder.WriteLines("Quendari.dat", kSchedule);
        TestProgram t(folder, 2024y / 5 / 8);
        TSetUpForm* s = t.program.SetUpForm();
        // 556 x 387, or taller where the pages need more room than that (the settings page's nine options do).
        QCOMPARE(s->size(), QSize(556, 387).expandedTo(s->minimumSizeHint()));
        // The expected size is taken per dimension: with a minimum size hint of 500 x 420 it is
        // 556 x 420, and the width is also pinned on its own so that it never grows.
        QCOMPARE(s->width(), 556);
        // The leading and trailing spaces are part of the caption and are compared exactly.
        QCOMPARE(s->PageControl1->tabText(0), Qu("  スケジュールの追加・編集・削除をする   "));

        // Each expected caption keeps its ampersand because text() returns the mnemonic marker;
        // the literals convert to QString as UTF-8.
        const QList<QPair<QToolButton*, QString>> buttons = {
            {s->SpeedButtonUC, "標準形式(&S)"}, {s->SpeedButtonCY, "循環「年」(&Y)"}, {s->SpeedButtonCM, "循環「月」(&M)"},
            {s->SpeedButtonCS, "循環「指」(&N)"}, {s->SpeedButtonCW, "循環「週」(&W)"}, {s->SpeedButtonPeriod, "期間形式(&P)"},
            {s->InitSpeedButton, "入力中断(&B)"}, {s->RegSpeedButton, "追加(&A)"}, {s->EditSpeedButton, "修整(&E)"},
            {s->DelSpeedButton, "削除(&D)"}, {s->HideSpeedButton, "隠す(&H)"}, {s->CloseSpeedButton, "閉じる(&C)"},
            {s->SpeedButtonCans, "クリア"}, {s->SpeedButtonClose, "閉じる"}, {s->SelSpeedButtons[5], "最後"},
            {s->SpeedButtonWeeks[0], "日"}, {s->SpeedButtonWeeks[6], "土"}};
        // QCOMPARE returns from the slot on the first mismatch, so the report names only the first
        // wrong caption.
        for (const auto& [b, caption] : buttons) QCOMPARE(b->text(), caption);
        QCOMPARE(s->SpeedButtonCS->toolTip(), Qu("曜日を回数指定する予定"));
        QCOMPARE(s->DelSpeedButton->toolTip(), Qu("全データ用"));
        QCOMPARE(s->HideSpeedButton->toolTip(), Qu("循環データ専用"));
        QCOMPARE(s->SpeedButtonCans->toolTip(), Qu("開始日欄をクリアする"));
        QCOMPARE(s->Label4->text(), Qu("【期間形式】   開始日の入力欄"));
        QCOMPARE(s->WeekLabel->text(), Qu("「週」形式の場合は曜日を指定する"));

        // Navy is expected on the five cyclic and period kind buttons only; the standard kind
        // button is not in this set.
        const QColor navy(0, 0, 0x80);
        for (auto* b : {s->SpeedButtonCY, s->SpeedButtonCM, s->SpeedButtonCS, s->SpeedButtonCW, s->SpeedButtonPeriod})
            QCOMPARE(TextColour(b), navy);
        // Red and fuchsia a shade deeper, so they read on the light face.
        QCOMPARE(TextColour(s->SpeedButtonWeeks[0]), kTextRed);
        // Weeks[0] carries the caption 日 and Weeks[6] the caption 土, so the row runs from index 0
        // to 6 in that order.
        QCOMPARE(TextColour(s->SpeedButtonWeeks[6]), QColor(Qt::blue));
        QCOMPARE(TextColour(s->DelSpeedButton), kTextRed);
        QCOMPARE(TextColour(s->HideSpeedButton), kTextFuchsia);
        // The label's background is checked through the Window role, not its text colour.
        QCOMPARE(s->Label4->palette().color(QPalette::Window), kTextRed);
        QCOMPARE(s->MaskEditPeriod->palette().color(QPalette::Base), QColor(Qt::yellow));
        QCOMPARE(QFontInfo(s->InputEdit->font()).family(), QStringLiteral("IPAGothic"));
        QVERIFY(s->YearEdit->font().bold());

        // At rest: boxes and rows disabled, the four buttons disabled, no panel.
        for (QWidget* w : {(QWidget*)s->YearEdit, (QWidget*)s->PreEdit, (QWidget*)s->SpeedButtonWeeks[0], (QWidget*)s->SelSpeedButtons[0],
                           (QWidget*)s->RegSpeedButton, (QWidget*)s->EditSpeedButton, (QWidget*)s->DelSpeedButton, (QWidget*)s->HideSpeedButton})
            QVERIFY(!w->isEnabled());
        // The text box stays usable at rest while the date boxes and the four action buttons are
        // disabled.
        QVERIFY(s->InputEdit->isEnabled());
        QVERIFY(s->PanelPeriod->isHidden());
        // A disabled number box takes the application's Button colour as its base.
        QCOMPARE(s->YearEdit->palette().color(QPalette::Base), QApplication::palette().color(QPalette::Button));

        // The input method: closed in the number boxes, open in the text box.
        QVERIFY(!ImEnabled(s->YearEdit));
        QVERIFY(!ImEnabled(s->MaskEditPeriod));
        QVERIFY(ImEnabled(s->InputEdit));
        // The list's mode is read through GetImeMode rather than the ImEnabled query used for the
        // line edits.
        QCOMPARE(GetImeMode(s->SchdListBox), ImeMode::Closed);
        // Three rows, one for each line of kSchedule.
        QCOMPARE(ListTexts(s->SchdListBox).size(), 3);
    }

    // One continuous session: every step starts from the list, the data file and the main window
    // as the previous step left them.
    void addLoadChangeDeleteAndHideAsAUserWould()
    {
        FolderFixture folder;
        folder.WriteLines("Quendari.dat", kSchedule);
        // SAVEHIS=1 is what makes a deletion write the Quendari.his file checked further down.
        folder.WriteBytes("Quendari.ini", "[INIT]\r\nSAVEHIS=1\r\nDSPMESG=0\r\n");
        Started run(folder);
        TSetUpForm* s = run.s;
        TMainForm* main = run.main;
        // On 8 May 2024 the dated entry and the weekly W4 entry are shown, and the 12/25 yearly
        // entry is not.
        QCOMPARE(Shown(*main), QStringList({Qu("歯医者"), Qu("ゴミ出し")}));

        // Add: weekly on Wednesday, typed, then Enter in the text box.
        QTest::mouseClick(s->SpeedButtonCW, Qt::LeftButton);
        // Checking the weekly kind enables the weekday row; Weeks[3] is the Wednesday button and
        // yields the W4 code in the list.
        QVERIFY(s->SpeedButtonCW->isChecked());
        QVERIFY(s->SpeedButtonWeeks[3]->isEnabled());
        QTest::mouseClick(s->SpeedButtonWeeks[3], Qt::LeftButton);
        QVERIFY(s->SpeedButtonWeeks[3]->isChecked());
        // Choosing the weekday puts the focus in the text box, so the typing that follows needs no
        // click.
        QCOMPARE(QApplication::focusWidget(), s->InputEdit);
        QTest::keyClicks(s->InputEdit, "class");
        QVERIFY(s->RegSpeedButton->isEnabled());
        QTest::keyClick(s->InputEdit, Qt::Key_Return);
        // The new line is placed between the existing rows rather than appended, at row 2.
        QCOMPARE(ListTexts(s->SchdListBox),
                 QStringList({Qu("24/05/08 03 1 歯医者"), Qu("@@/12/25 00 2 ケーキ"), Qu("@@/@@/W4 00 4 class"), Qu("@@/@@/W4 00 4 ゴミ出し")}));
        QCOMPARE(s->SchdListBox->currentIndex().row(), 2);  // the new line, highlighted
        QVERIFY(s->SchdListBox->selectionModel()->isSelected(s->SchdListBox->currentIndex()));
        // After registration nothing is loaded and the kind button is released, so the editor is
        // ready for a fresh entry.
        QCOMPARE(s->Editor().loaded.has_value(), false);
        QVERIFY(!s->SpeedButtonCW->isChecked());
        // The file is rewritten at once, in list order, with CRLF after every line including the
        // last.
        QCOMPARE(FileText(folder, "Quendari.dat"), ListTexts(s->SchdListBox).join("\r\n") + "\r\n");
        QCOMPARE(Shown(*main), QStringList({Qu("歯医者"), Qu("class"), Qu("ゴミ出し")}));

        // Load and change: the standard entry moves to the 9th.
        ClickRow(s->SchdListBox, 0);
        // Loading a dated line checks the standard kind and splits the line into its year, day and
        // PreEdit boxes.
        QVERIFY(s->SpeedButtonUC->isChecked());
        QCOMPARE(s->YearEdit->text(), QStringLiteral("24"));
        QCOMPARE(s->DayEdit->text(), QStringLiteral("08"));
        QCOMPARE(s->PreEdit->text(), QStringLiteral("03"));
        QCOMPARE(s->InputEdit->text(), Qu("歯医者"));
        // For a loaded line Register is off and Change and Delete are on; Hide stays off because,
        // as its tooltip says, it is for cyclic data only.
        QVERIFY(!s->RegSpeedButton->isEnabled());
        QVERIFY(s->EditSpeedButton->isEnabled() && s->DelSpeedButton->isEnabled());
        QVERIFY(!s->HideSpeedButton->isEnabled());
        QTest::mouseClick(s->DayEdit, Qt::LeftButton);  // a press selects the whole box
        QCOMPARE(s->DayEdit->selectedText(), QStringLiteral("08"));
        // The press selected "08", so the single key replaces it, and the stored line reads 09.
        QTest::keyClicks(s->DayEdit, "9");
        QTest::mouseClick(s->EditSpeedButton, Qt::LeftButton);
        QCOMPARE(ListTexts(s->SchdListBox).first(), Qu("24/05/09 03 1 歯医者"));
        QVERIFY(!s->EditSpeedButton->isEnabled());
        // The changed line stays highlighted, not loaded.
        QCOMPARE(ChosenRows(s->SchdListBox), QList<int>{0});
        QVERIFY(!s->Editor().loaded);
        // Moved to the 9th, the entry is one day after 8 May; the main window now lists it last,
        // with the 1日 prefix.
        QCOMPARE(Shown(*main), QStringList({Qu("class"), Qu("ゴミ出し"), Qu("[後 1日] 歯医者")}));  // now an advance notice

        // Delete: into the history first.
        ClickRow(s->SchdListBox, RowOf(s->SchdListBox, "@@/@@/W4 00 4 class"));
        QTest::mouseClick(s->DelSpeedButton, Qt::LeftButton);
        // Three rows remain, and the history file holds exactly the deleted line, ending in CRLF.
        QCOMPARE(ListTexts(s->SchdListBox).size(), 3);
        QCOMPARE(FileText(folder, "Quendari.his"), Qu("@@/@@/W4 00 4 class\r\n"));
        QCOMPARE(Shown(*main), QStringList({Qu("ゴミ出し"), Qu("[後 1日] 歯医者")}));

        // Hide: the caption follows the line, the main window starts blinking.
        main->Timer1->stop();
        // Hiding keeps the line at the same row, so this index stays valid for the release step.
        const int bins = RowOf(s->SchdListBox, "@@/@@/W4 00 4 ゴミ出し");
        ClickRow(s->SchdListBox, bins);
        QVERIFY(s->HideSpeedButton->isEnabled());
        QCOMPARE(s->HideSpeedButton->text(), Qu("隠す(&H)"));
        QTest::mouseClick(s->HideSpeedButton, Qt::LeftButton);
        // The hidden mark replaces the space after the date field: "W4 00" becomes "W4*00".
        QCOMPARE(ListTexts(s->SchdListBox)[bins], Qu("@@/@@/W4*00 4 ゴミ出し"));
        QVERIFY(run.t.program.state.hiddenBlinkOn);
        QVERIFY(main->Timer1->isActive());
        // The hidden entry leaves the main window, and only the advance notice remains.
        QCOMPARE(Shown(*main), QStringList({Qu("[後 1日] 歯医者")}));

        // Release: the last hidden entry stops the blinking and shows the resting picture.
        ClickRow(s->SchdListBox, bins);
        // Loading a hidden line turns the button into its release form, with a blue caption.
        QCOMPARE(s->HideSpeedButton->text(), Qu("解除(&H)"));
        QCOMPARE(TextColour(s->HideSpeedButton), QColor(Qt::blue));
        QTest::mouseClick(s->HideSpeedButton, Qt::LeftButton);
        QCOMPARE(ListTexts(s->SchdListBox)[bins], Qu("@@/@@/W4 00 4 ゴミ出し"));
        QVERIFY(!run.t.program.state.hiddenBlinkOn);
        // With no hidden entries left, the button's icon, rendered at 10 x 10, must match the off
        // image pixel for pixel.
        QCOMPARE(main->InpeiSpeedButton->icon().pixmap(10, 10).toImage(), main->InpeiOffImage.toImage());
        QCOMPARE(FileText(folder, "Quendari.dat"), ListTexts(s->SchdListBox).join("\r\n") + "\r\n");
        // Across the whole session no message or error dialog was raised.
        QVERIFY(run.t.dialogs.informs.empty());
        QVERIFY(run.t.dialogs.errors.empty());
    }

    // Makes the data file read-only, so the registration below fails while it is being saved.
    void aFailedSaveKeepsWhatWasTypedAndTheListAsTheFileHoldsIt()
    {
        FolderFixture folder;
        folder.WriteLines("Quendari.dat", kSchedule);
        folder.WriteBytes("Quendari.ini", "[INIT]\r\nDSPMESG=0\r\n");
        Started run(folder);
        TSetUpForm* s = run.s;
        const QStringList before = ListTexts(s->SchdListBox);
        const std::string data = folder.Path() + "Quendari.dat";
        chmod(data.c_str(), 0444);

        QTest::mouseClick(s->SpeedButtonCM, Qt::LeftButton);
        QTest::keyClicks(s->DayEdit, "15");
        QTest::keyClicks(s->InputEdit, "pay day");
        QTest::mouseClick(s->RegSpeedButton, Qt::LeftButton);
        // Exactly one error is raised, and it names the data file.
        QCOMPARE(run.t.dialogs.errors.size(), size_t(1));
        const QString error = QString::fromStdString(run.t.dialogs.errors[0]);
        QVERIFY2(error.contains(Qu("保存できなかったため")) && error.contains("Quendari.dat"), qPrintable(error));
        // After the failure the list matches the file again, while the typed day, text and kind
        // stay in the editor and Register stays on.
        QCOMPARE(ListTexts(s->SchdListBox), before);
        QCOMPARE(s->InputEdit->text(), QStringLiteral("pay day"));
        QCOMPARE(s->DayEdit->text(), QStringLiteral("15"));
        QVERIFY(s->SpeedButtonCM->isChecked() && s->RegSpeedButton->isEnabled());
        // Undo stays off because the failed addition never became a change.
        QVERIFY(!s->UndoSpeedButton->isEnabled());

        // Changing a loaded line: it stays loaded with the edit, to press again.
        ClickRow(s->SchdListBox, 0);
        QTest::keyClicks(s->InputEdit, "!");
        QTest::mouseClick(s->EditSpeedButton, Qt::LeftButton);
        // The second failure leaves the list unchanged but keeps the edited text loaded, with
        // Change still on.
        QCOMPARE(run.t.dialogs.errors.size(), size_t(2));
        QCOMPARE(ListTexts(s->SchdListBox), before);
        QCOMPARE(s->InputEdit->text(), Qu("歯医者!"));
        QVERIFY(s->EditSpeedButton->isEnabled());

        // Once the file is writable again, the same Change press saves without a new error and
        // appends the "!" to the first line.
        chmod(data.c_str(), 0644);
        QTest::mouseClick(s->EditSpeedButton, Qt::LeftButton);
        QCOMPARE(run.t.dialogs.errors.size(), size_t(2));
        QCOMPARE(ListTexts(s->SchdListBox).first(), Qu("24/05/08 03 1 歯医者!"));
    }

    // The button's text stays plain while its accessible name carries the action in brackets, so
    // the last change can be read without changing the caption.
    void undoAndRedoFollowTheSetupWindowsChanges()
    {
        FolderFixture folder;
        folder.WriteLines("Quendari.dat", kSchedule);
        folder.WriteBytes("Quendari.ini", "[INIT]\r\nDSPMESG=0\r\n");
        Started run(folder);
        TSetUpForm* s = run.s;
        const QString start = FileText(folder, "Quendari.dat");
        QCOMPARE(s->UndoSpeedButton->text(), Qu("元に戻す"));
        QVERIFY(!s->UndoSpeedButton->isEnabled());

        QTest::mouseClick(s->SpeedButtonCW, Qt::LeftButton);
        QTest::mouseClick(s->SpeedButtonWeeks[3], Qt::LeftButton);
        QTest::keyClicks(s->InputEdit, "class");
        QTest::keyClick(s->InputEdit, Qt::Key_Return);
        const int row = RowOf(s->SchdListBox, "@@/@@/W4 00 4 class");
        QVERIFY(row >= 0);
        QCOMPARE(s->UndoSpeedButton->accessibleName(), Qu("元に戻す（追加）"));
        QCOMPARE(Shown(*run.main), QStringList({Qu("歯医者"), Qu("class"), Qu("ゴミ出し")}));

        // Ctrl+Z in a text box undoes the typing there, not the schedule.
        QTest::keyClicks(s->InputEdit, "abc");
        QTest::keyClick(s->InputEdit, Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(s->InputEdit->text() != QStringLiteral("abc"));
        QVERIFY(RowOf(s->SchdListBox, "@@/@@/W4 00 4 class") >= 0);

        // From the list it takes the addition back, everywhere.
        s->SchdListBox->setFocus();
        QTest::keyClick(s->SchdListBox, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(FileText(folder, "Quendari.dat"), start);
        QCOMPARE(RowOf(s->SchdListBox, "@@/@@/W4 00 4 class"), -1);
        QCOMPARE(Shown(*run.main), QStringList({Qu("歯医者"), Qu("ゴミ出し")}));
        QCOMPARE(s->RedoSpeedButton->accessibleName(), Qu("やり直す（追加）"));
        // Redo puts the line back at the same row it first took.
        QTest::mouseClick(s->RedoSpeedButton, Qt::LeftButton);
        QCOMPARE(RowOf(s->SchdListBox, "@@/@@/W4 00 4 class"), row);
        QVERIFY(run.t.dialogs.errors.empty());
    }

    // A refused entry stays in the editor as typed, with the message, and the
    // focus on what needs mending; mended, it is added.
    void aRefusedEntryStaysAsTypedWithTheFocusWhereItNeedsMending()
    {
        // The folder has no data file, so the schedule starts empty and raises a warning that is
        // cleared next.
        FolderFixture folder;
        Started run(folder);
        TSetUpForm* s = run.s;
        run.t.dialogs.informs.clear();  // the empty schedule's warning
        // A period whose start is after its end: the start date is to be mended.
        QTest::mouseClick(s->SpeedButtonPeriod, Qt::LeftButton);
        QTest::keyClicks(s->MonthEdit, "5");
        QTest::keyClicks(s->DayEdit, "10");
        Commit(s->InputEdit, Qu("出張"));
        s->MaskEditPeriod->setFocus();
        // The cursor is set to the start of the mask so that the six digits fill it as 24/05/12.
        s->MaskEditPeriod->setCursorPosition(0);
        QTest::keyClicks(s->MaskEditPeriod, "240512");
        QTest::mouseClick(s->RegSpeedButton, Qt::LeftButton);
        // The start, 24/05/12, is later than the entry's date, 24/05/10, so nothing is added and
        // the list stays empty.
        QCOMPARE(run.t.dialogs.informs, std::vector<std::string>{"予定期間の開始日が終了日を越えていますので登録できません"});
        QVERIFY(ListTexts(s->SchdListBox).isEmpty());
        QCOMPARE(s->InputEdit->text(), Qu("出張"));
        // The year box has been filled with 24 by the form, so the three boxes together read
        // "24510".
        QCOMPARE(s->YearEdit->text() + s->MonthEdit->text() + s->DayEdit->text(), QStringLiteral("24510"));
        // A period entry is kept as the standard kind with the panel open, and the refusal leaves
        // both as they were.
        QVERIFY(s->SpeedButtonUC->isChecked() && s->PanelPeriod->isVisible());
        QCOMPARE(s->MaskEditPeriod->text(), QStringLiteral("24/05/12"));
        QCOMPARE(QApplication::focusWidget(), s->MaskEditPeriod);
        QTest::keyClicks(s->MaskEditPeriod, "240507");
        QTest::mouseClick(s->RegSpeedButton, Qt::LeftButton);
        // A period entry is stored with kind 6 and its start date after the ▼FROM▼ marker.
        QCOMPARE(ListTexts(s->SchdListBox), QStringList({Qu("24/05/10 00 6 出張 ▼FROM▼24/05/07")}));

        // A day the month lacks: the day box, its text chosen to be typed over.
        QTest::mouseClick(s->SpeedButtonCY, Qt::LeftButton);
        QTest::keyClicks(s->MonthEdit, "2");
        QTest::keyClicks(s->DayEdit, "30");
        QTest::keyClicks(s->InputEdit, "x");
        QTest::keyClick(s->InputEdit, Qt::Key_Return);
        // 30 February is refused, and the focus is sent to the day box with its text selected.
        QCOMPARE(run.t.dialogs.informs.back(), std::string("入力された年月日は不正な日付です"));
        QCOMPARE(QApplication::focusWidget(), s->DayEdit);
        QCOMPARE(s->DayEdit->selectedText(), QStringLiteral("30"));
        QCOMPARE(s->InputEdit->text(), QStringLiteral("x"));
        // The typed 28 replaces the selected 30; Return then moves from the day box to PreEdit,
        // then to the text box, and the last Return registers the entry.
        QTest::keyClicks(s->DayEdit, "28");
        QTest::keyClick(s->DayEdit, Qt::Key_Return);
        QTest::keyClick(s->PreEdit, Qt::Key_Return);
        QTest::keyClick(s->InputEdit, Qt::Key_Return);
        // A yearly entry uses @@ for the year and kind 2, with 00 in PreEdit when it is left as it
        // is.
        QCOMPARE(ListTexts(s->SchdListBox).last(), QStringLiteral("@@/02/28 00 2 x"));

        // A weekly entry with no weekday: the weekday row.
        QTest::mouseClick(s->SpeedButtonCW, Qt::LeftButton);
        QTest::keyClicks(s->InputEdit, "y");
        QTest::keyClick(s->InputEdit, Qt::Key_Return);
        // A weekly entry without a weekday gets this message, and the focus moves to the first
        // weekday button with the kind still checked.
        QCOMPARE(run.t.dialogs.informs.back(), std::string("入力されてない項目があるか、または入力値が不適当です"));
        QCOMPARE(QApplication::focusWidget(), s->SpeedButtonWeeks[0]);
        QVERIFY(s->SpeedButtonCW->isChecked());
        QCOMPARE(s->InputEdit->text(), QStringLiteral("y"));
    }

    void enterMovesOnAndTheNextBoxIsTypedOver()
    {
        FolderFixture folder;
        folder.WriteLines("Quendari.dat", kSchedule);
        Started run(folder);
        TSetUpForm* s = run.s;
        ClickRow(s->SchdListBox, RowOf(s->SchdListBox, "24/05/08 03 1 歯医者"));
        s->MonthEdit->setFocus();
        // Return moves the focus to the day box and selects its text, so the next key replaces
        // "08" rather than adding to it.
        QTest::keyClick(s->MonthEdit, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), s->DayEdit);
        QTest::keyClicks(s->DayEdit, "9");
        QCOMPARE(s->DayEdit->text(), QStringLiteral("9"));
        // The box shows the single digit, while the editor keeps the day padded to two digits.
        QCOMPARE(s->Editor().DayPart, std::string("09"));
        // A kind button's box too.
        QTest::mouseClick(s->SpeedButtonUC, Qt::LeftButton);
        // Clicking a kind button focuses one of its boxes with the text selected, so the one key
        // replaces all of it.
        QTest::keyClicks(QApplication::focusWidget(), "7");
        QCOMPARE(static_cast<QLineEdit*>(QApplication::focusWidget())->text(), QStringLiteral("7"));
    }

    void thePeriodPanelTakesTheStartDate()
    {
        FolderFixture folder;
        Started run(folder);
        TSetUpForm* s = run.s;
        QTest::mouseClick(s->SpeedButtonPeriod, Qt::LeftButton);
        QVERIFY(s->PanelPeriod->isVisible());
        QVERIFY(s->SpeedButtonUC->isChecked());
        // The panel lies over the list's area, with the same top edge and a bottom edge no lower
        // than the list's.
        QCOMPARE(s->PanelPeriod->geometry().top(), s->SchdListBox->geometry().top());
        QVERIFY(s->PanelPeriod->geometry().bottom() <= s->SchdListBox->geometry().bottom());
        // Choosing the period kind also checks the standard kind and puts the focus in the month
        // box.
        QCOMPARE(QApplication::focusWidget(), s->MonthEdit);
        QTest::keyClicks(s->MonthEdit, "5");
        QTest::keyClick(s->MonthEdit, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), s->DayEdit);
        QTest::keyClicks(s->DayEdit, "10");
        QTest::keyClick(s->DayEdit, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), s->PreEdit);
        QTest::keyClick(s->PreEdit, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), s->InputEdit);
        Commit(s->InputEdit, Qu("出張"));
        s->MaskEditPeriod->setFocus();
        s->MaskEditPeriod->setCursorPosition(0);
        QTest::keyClicks(s->MaskEditPeriod, "240507");
        // The editor's period text follows the mask box as it is typed.
        QCOMPARE(s->Editor().periodText, std::string("24/05/07"));
        QTest::mouseClick(s->RegSpeedButton, Qt::LeftButton);
        QCOMPARE(ListTexts(s->SchdListBox), QStringList({Qu("24/05/10 00 6 出張 ▼FROM▼24/05/07")}));
        // Registration closes the panel.
        QVERIFY(s->PanelPeriod->isHidden());

        // Loading it shows the panel again with its start date; "閉じる" empties and hides it.
        ClickRow(s->SchdListBox, 0);
        QVERIFY(s->PanelPeriod->isVisible());
        QCOMPARE(s->MaskEditPeriod->text(), QStringLiteral("24/05/07"));
        QCOMPARE(s->InputEdit->text(), Qu("出張"));
        QTest::mouseClick(s->SpeedButtonClose, Qt::LeftButton);
        QVERIFY(s->PanelPeriod->isHidden());
        // The panel's close button clears the editor's period text as well as hiding the panel.
        QCOMPARE(s->Editor().periodText, std::string());
    }

    void theHiddenEntriesJumpNeverReceivesTheLoadedEntry()
    {
        FolderFixture folder;
        folder.WriteLines("Quendari.dat", kSchedule);
        Started run(folder);
        TSetUpForm* s = run.s;
        // The yearly entry is loaded and its text changed, so there is an edit that must not leak
        // onto another line.
        ClickRow(s->SchdListBox, 1);  // the yearly entry
        QTest::keyClicks(s->InputEdit, "!");
        // Moves the highlight to the weekly row without loading it: the editor is emptied and
        // Change, Delete and Hide are turned off.
        s->SelectWithoutLoading(Sj("@@/@@/W4 00 4 ゴミ出し"));
        QCOMPARE(s->SchdListBox->currentIndex().row(), 2);
        QVERIFY(s->SchdListBox->selectionModel()->isSelected(s->SchdListBox->currentIndex()));
        QVERIFY(!s->EditSpeedButton->isEnabled() && !s->DelSpeedButton->isEnabled() && !s->HideSpeedButton->isEnabled());
        QCOMPARE(s->InputEdit->text(), QString());
        // The handlers are called directly, not through the disabled buttons, and the unchanged
        // list shows that none of them acts when no line is loaded.
        s->EditSpeedButtonClick();
        s->DelSpeedButtonClick();
        s->HideSpeedButtonClick();
        QCOMPARE(ListTexts(s->SchdListBox), QStringList({Qu("24/05/08 03 1 歯医者"), Qu("@@/12/25 00 2 ケーキ"), Qu("@@/@@/W4 00 4 ゴミ出し")}));

        // The user then clicks the highlighted line: now it is loaded.
        ClickRow(s->SchdListBox, 2);
        QVERIFY(s->SpeedButtonCW->isChecked());
        QVERIFY(s->SpeedButtonWeeks[3]->isChecked());
        QVERIFY(s->DelSpeedButton->isEnabled());

        // "閉じる" resets the editor and closes the window.
        QTest::mouseClick(s->CloseSpeedButton, Qt::LeftButton);
        QVERIFY(!s->isVisible());
        QVERIFY(!s->Editor().kindDown);
        QVERIFY(!s->DelSpeedButton->isEnabled());
    }

    void aBadLineIsOfferedForDeletionAndAnUnreadableFileIsNeverSavedOver()
    {
        FolderFixture folder;
        // The first line has X in its kind field, so loading it cannot parse it.
        folder.WriteLines("Quendari.dat", {"24/05/08 00 X 壊れた行", "@@/@@/25 00 3 ok"});
        {
            Started run(folder);
            // The queued Yes answers the deletion question raised by the click.
            run.t.dialogs.answers = {Answer::Yes};
            ClickRow(run.s->SchdListBox, 0);
            QCOMPARE(run.t.dialogs.questions, std::vector<std::string>{"指定されたデータは不正な形式です．リストから削除しますか？"});
            QCOMPARE(ListTexts(run.s->SchdListBox), QStringList({Qu("@@/@@/25 00 3 ok")}));
            // The bad line is removed from the list and from the file, which is rewritten with
            // only the valid line.
            QCOMPARE(FileText(folder, "Quendari.dat"), Qu("@@/@@/25 00 3 ok\r\n"));
        }
        // A folder in the data file's place cannot be read at start-up, by root either.
        const QString data = QString::fromStdString(folder.Path() + "Quendari.dat");
        // The file is moved aside and replaced by a directory holding another directory, so the
        // path exists but cannot be read as data.
        QFile::rename(data, data + ".saved");
        QVERIFY(QDir().mkpath(data + "/precious"));
        Started run(folder);
        // Start-up reports one error for the unreadable file.
        QCOMPARE(run.t.dialogs.errors.size(), size_t(1));
        TSetUpForm* s = run.s;
        QTest::mouseClick(s->SpeedButtonCM, Qt::LeftButton);
        QTest::keyClicks(s->DayEdit, "1");
        QTest::keyClicks(s->InputEdit, "new");
        QTest::mouseClick(s->RegSpeedButton, Qt::LeftButton);
        // Registering raises a second error naming the file, and the directory and its contents
        // are still in place afterwards.
        QCOMPARE(run.t.dialogs.errors.size(), size_t(2));
        QVERIFY(QString::fromStdString(run.t.dialogs.errors[1]).contains("Quendari.dat"));
        QVERIFY(QFileInfo(data + "/precious").isDir());
    }
};

// QTEST_MAIN creates the QApplication and runs the slots; the .moc include is needed because the
// Q_OBJECT class is defined in this .cpp.
QTEST_MAIN(SetupRegistrationTest)
#include "setup_registration_test.moc"
