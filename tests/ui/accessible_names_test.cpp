// Every window as a screen reader finds it, walked over Qt's accessibility
// tree on the offscreen platform: no control a listener operates without a
// name, every list read as the lines it shows, and the states shown in colour
// or by a picture told in words too.
#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleTableInterface>
#include <QApplication>
#include <QListView>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>
#include <functional>

#include "TestSupport.h"
#include "ui/dialogs/TBirthDayForm.h"
#include "ui/dialogs/TEditForm.h"
#include "ui/dialogs/THideSchForm.h"
#include "ui/dialogs/TListForm.h"
#include "ui/dialogs/TRestoreForm.h"
#include "ui/greeting/TMsgForm.h"
#include "ui/mainwin/TMainForm.h"
#include "ui/mainwin/TMonthForm.h"
#include "ui/print/TPrinterForm.h"
#include "ui/setup/DateCalendar.h"
#include "ui/setup/FontColourDialog.h"
#include "ui/setup/ServerDialog.h"
#include "ui/setup/TSetUpForm.h"
#include "ui/shell/Fonts.h"
#include "ui/shell/QtDialogs.h"
#include "ui/shell/QtText.h"

using namespace quendaris;
using namespace quendaris::testing;
using namespace std::chrono;

namespace {

// What a listener operates or has to be told about: each needs a name.
bool NeedsName(QAccessible::Role role)
{
    // Returns true for the roles a listener can operate, plus pictures; every other role (labels,
    // groups, plain text, the windows themselves) returns false, so those are neither counted in
    // the census nor required to carry a name.
    switch (role) {
    case QAccessible::Button:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::SpinBox:
    case QAccessible::List:
    case QAccessible::Table:
    case QAccessible::Tree:
    case QAccessible::Slider:
    case QAccessible::ScrollBar:
    case QAccessible::Dial:
    case QAccessible::PageTab:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::MenuItem:
    case QAccessible::Link:
    case QAccessible::Graphic:  // the pictures: the girl (a click shows the legend), the marks, a box's icon
        return true;
    default:
        return false;
    }
}

// Builds the one-line account used in every problem report: class, object name, accessible name,
// on-screen rectangle and value, with "?" for the class when no QObject stands behind the
// interface, as for item cells. The three-string arg() fills %1 to %3 at once, and each later
// arg() fills the lowest placeholder left, so the ints land in %4 to %7 and the value in %8.
QString Describe(QAccessibleInterface* i)
{
    const QObject* o = i->object();
    const QRect r = i->rect();
    return QStringLiteral("%1 %2 \"%3\" at %4,%5 %6x%7 (value \"%8\")")
        .arg(o ? QString::fromLatin1(o->metaObject()->className()) : QStringLiteral("?"), o ? o->objectName() : QString(),
             i->text(QAccessible::Name))
        .arg(r.x())
        .arg(r.y())
        .arg(r.width())
        .arg(r.height())
        .arg(i->text(QAccessible::Value));
}

// One window's findings. An empty `window` means the top level was read as a named window;
// `controls` counts only roles NeedsName accepts, and the test treats zero as a problem of its
// own.
struct Census {
    int controls = 0;
    QStringList unnamed;  // controls a listener could not tell apart
    QStringList unread;   // list lines that do not read as they are shown
    int lines = 0;        // list lines read
    QString window;       // the window's own role and name, when it is not read as a window
};

// A list reads line by line as it shows its lines; a list in columns (the
// entries in words, a calendar's days) cell by cell as it shows them.
void ReadLines(QAccessibleInterface* list, Census& census)
{
    // Only item views with a model can be compared line by line; any other interface in the List,
    // Tree or Table role returns here without adding to `lines` or `unread`.
    auto* view = qobject_cast<QAbstractItemView*>(list->object());
    if (!view || !view->model()) return;
    // Rows are counted under the view's root index, the level the view actually shows.
    const int rows = view->model()->rowCount(view->rootIndex());
    // A list view shows a single column, `modelColumn()`, so its accessible children are expected
    // one per row and are compared with that column's text.
    if (auto* listView = qobject_cast<QListView*>(view)) {
        // A count mismatch is recorded, but reading goes on over the shorter count, so every line
        // that does exist is still checked and listed.
        if (list->childCount() != rows)
            census.unread << QStringLiteral("%1: %2 lines, %3 read").arg(Describe(list)).arg(rows).arg(list->childCount());
        for (int r = 0; r < std::min(rows, list->childCount()); ++r) {
            const QString shown = view->model()->index(r, listView->modelColumn(), view->rootIndex()).data().toString();
            const QString heard = list->child(r)->text(QAccessible::Name);
            ++census.lines;
            // A blank line is reported even when it is heard as blank, since it tells a listener
            // nothing: shown "" and heard "" still adds an entry.
            if (heard != shown || shown.isEmpty()) census.unread << QStringLiteral("%1 line %2: \"%3\" read as \"%4\"").arg(Describe(list)).arg(r).arg(shown, heard);
        }
        return;
    }
    // Views with columns are read through the table interface; without one nothing is read.
    QAccessibleTableInterface* table = list->tableInterface();
    if (!table) return;
    const int columns = view->model()->columnCount(view->rootIndex());
    if (table->rowCount() != rows || table->columnCount() != columns)
        census.unread << QStringLiteral("%1: %2 x %3 cells, %4 x %5 read").arg(Describe(list)).arg(rows).arg(columns).arg(table->rowCount()).arg(table->columnCount());
    // `lines` grows once per row, not once per cell: a calendar page of 6 rows by 7 columns adds
    // 6.
    for (int r = 0; r < std::min(rows, table->rowCount()); ++r) {
        ++census.lines;
        for (int c = 0; c < std::min(columns, table->columnCount()); ++c) {
            const QString shown = view->model()->index(r, c, view->rootIndex()).data().toString();
            QAccessibleInterface* cell = table->cellAt(r, c);
            // A null cell becomes "(nothing)", which never equals the shown text, so it is
            // reported. Unlike list lines, an empty cell heard as empty passes, which lets a
            // calendar's blank days through.
            const QString heard = cell ? cell->text(QAccessible::Name) : QStringLiteral("(nothing)");
            if (heard != shown) census.unread << QStringLiteral("%1 cell %2,%3: \"%4\" read as \"%5\"").arg(Describe(list)).arg(r).arg(c).arg(shown, heard);
        }
    }
}

void Walk(QAccessibleInterface* iface, Census& census)
{
    // Depth-first over the accessibility tree. An invisible child is skipped together with its
    // whole subtree, so hidden pages and panels add no controls and no problems.
    for (int i = 0; i < iface->childCount(); ++i) {
        QAccessibleInterface* child = iface->child(i);
        if (!child || child->state().invisible) continue;
        if (NeedsName(child->role())) {
            ++census.controls;
            // The name is trimmed, so a name made only of spaces counts as missing.
            if (child->text(QAccessible::Name).trimmed().isEmpty()) census.unnamed << Describe(child);
        }
        // A list's lines are read as lines; a widget that only holds a list (a calendar) is walked on.
        const bool lines = child->role() == QAccessible::List || child->role() == QAccessible::Tree || child->role() == QAccessible::Table;
        // The role alone is not enough: a List-role widget that is not an item view is walked
        // further, so the view inside it is still found and read.
        if (lines && qobject_cast<QAbstractItemView*>(child->object())) {
            ReadLines(child, census);
            continue;
        }
        Walk(child, census);
    }
}

// The top level must be a window, dialog or alert and must have a name; otherwise its description
// is stored in `window`, which the test reports. The walk runs either way, so the controls are
// still checked.
Census WalkWindow(QWidget* window)
{
    Census census;
    QAccessibleInterface* top = QAccessible::queryAccessibleInterface(window);
    const auto role = top->role();
    if ((role != QAccessible::Window && role != QAccessible::Dialog && role != QAccessible::AlertMessage) ||
        top->text(QAccessible::Name).isEmpty())
        census.window = Describe(top);
    Walk(top, census);
    return census;
}

// Walks the modal window that `open` shows, from inside its own loop, and closes it.
Census WalkModal(const std::function<void()>& open, QString* title = nullptr)
{
    Census census;
    // Preset as a complaint; it is overwritten only if the timer finds a modal widget.
    census.window = QStringLiteral("no modal window came up");
    // The zero-delay timer is queued before `open()`, so when `open()` runs a modal loop the timer
    // fires inside it, while the window is the active modal widget; rejecting or closing it ends
    // that loop and lets `open()` return.
    QTimer::singleShot(0, [&] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w) return;
        census = WalkWindow(w);
        // The title is handed back only when the caller asks for it.
        if (title) *title = w->windowTitle();
        // A dialog is rejected, so its loop ends as if it had been cancelled; any other widget is
        // closed.
        if (auto* d = qobject_cast<QDialog*>(w))
            d->reject();
        else
            w->close();
    });
    open();
    return census;
}

// Both helpers assume every widget passed in has an accessible interface; they are used for
// single-value checks in the tests below.
QString Name(QWidget* w) { return QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name); }
QString Description(QWidget* w) { return QAccessible::queryAccessibleInterface(w)->text(QAccessible::Description); }

// 8 May 2024, a Wednesday: a line due today, a past one (closing asks about
// it), a hidden one (the button blinks), a weekly one and a deleted one in the history.
const std::vector<std::string> kSchedule = {
    "24/05/08 03 1 歯医者",
    "24/05/01 00 1 済んだ会議",
    "@@/12/25*00 2 ケーキ",
    "@@/@@/W4 00 4 ゴミ出し",
};

// A program started on 8 May 2024 from the schedule above, with the main window shown and the
// setup form already built.
struct Started {
    explicit Started(const FolderFixture& folder, const char* ini = "[INIT]\r\nBRTHDAY=96/08/05\r\n")
        : t((Prepare(folder, ini), folder), 2024y / 5 / 8)
    {
        main = t.program.mainForm;
        setUp = t.program.SetUpForm();
        // Modal windows are shown without blocking, so they can be walked.
        t.program.showModal = [](QDialog& d) { d.show(); };
        main->show();
        main->FormActivate();
    }
    // Hides every top-level widget, so no window of one test is still shown when the next test
    // starts walking.
    ~Started()
    {
        for (QWidget* w : QApplication::topLevelWidgets()) w->hide();
    }
    static void Prepare(const FolderFixture& folder, const char* ini)
    {
        // The default settings only set a birthday, which gives the greeting's marks something to
        // show.
        folder.WriteLines("Quendari.dat", kSchedule);
        folder.WriteLines("Quendari.his", {"24/04/30 00 1 消した予定"});
        folder.WriteBytes("Quendari.ini", ini);
    }
    TestProgram t;
    TMainForm* main;
    TSetUpForm* setUp;
};

// Clicks the centre of the row's rectangle in the viewport, so selection goes through mouse
// handling as it does for a user. The row has to be on screen for the click to land on it.
void ClickLine(TMainForm* f, int row)
{
    const QRect r = f->MainListBox->visualRect(f->MainListBox->model()->index(row, 0));
    QTest::mouseClick(f->MainListBox->viewport(), Qt::LeftButton, {}, r.center());
}

}  // namespace

class AccessibleNamesTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        InstallFontSubstitutions();
        // QVERIFY in initTestCase stops the whole run if the texts cannot be installed, since
        // every name compared below depends on them.
        QVERIFY(InstallJapaneseTexts());
    }

    // The cases run in order and build on each other: "a line chosen" clicks in the window
    // "today's view" just walked, and the period panel is walked on the registration page the
    // previous case opened. Reordering them changes which state each walk sees.
    void everyWindowNamesWhatAListenerOperates()
    {
        FolderFixture folder;
        Started run(folder);
        Program& p = run.t.program;
        TMainForm* main = run.main;
        TSetUpForm* setUp = run.setUp;
        QTemporaryDir programs;
        QtDialogs boxes;
        // Kept at test scope, so the calendar opened by its case lives on after that case returns
        // and is destroyed with the test.
        std::unique_ptr<DateCalendar> calendar;

        const struct {
            const char* window;
            std::function<Census()> walk;
        } cases[] = {
            {"greeting", [&] { return WalkWindow(p.MsgForm()); }},
            {"main window, today's view", [&] { return WalkWindow(main); }},
            {"main window, a line chosen",
             [&] {
                 ClickLine(main, 0);
                 return WalkWindow(main);
             }},
            {"main window, week view",
             [&] {
                 QTest::mouseClick(main->WeekButton, Qt::LeftButton);
                 return WalkWindow(main);
             }},
            {"month overview",
             [&] {
                 QTest::mouseClick(main->MonthButton, Qt::LeftButton);
                 return WalkWindow(&p.MonthForm());
             }},
            {"hidden entries",
             [&] {
                 main->InpeiSpeedButtonClick();
                 return WalkWindow(p.HideSchForm());
             }},
            {"setup window, registration page",
             [&] {
                 main->RegSpeedButtonClick();
                 return WalkWindow(setUp);
             }},
            {"setup window, period panel",
             [&] {
                 setUp->SpeedButtonPeriodClick();
                 return WalkWindow(setUp);
             }},
            {"setup window, settings page",
             [&] {
                 main->SpeedButton1Click();
                 return WalkWindow(setUp);
             }},
            {"birthday", [&] { return WalkModal([&] { setUp->BirthButtonClick(); }); }},
            {"viewer path", [&] { return WalkModal([&] { setUp->HisButtonMouseDown(); }); }},
            {"file dialog of the viewer path", [&] { return WalkModal([&] { ChooseProgramFile(nullptr, programs.path()); }); }},
            {"print settings",
             [&] {
                 setUp->PrinterButtonClick();
                 return WalkWindow(p.PrinterForm());
             }},
            {"font dialog",
             [&] {
                 // This dialog lives only inside its case; it is walked before the lambda returns
                 // and destroys it.
                 FontColourDialog dialog(FontChoice{Sj("ＭＳ Ｐゴシック"), 11, 0, 0}, setUp);
                 dialog.show();
                 return WalkWindow(&dialog);
             }},
            {"calendar of a date field",
             [&] {
                 calendar = std::make_unique<DateCalendar>(p.state.holidays, setUp);
                 calendar->Open(2024y / 5 / 3, Qu("日付"));
                 calendar->show();
                 return WalkWindow(calendar.get());
             }},
            {"restore from the history",
             [&] {
                 setUp->RestoreButtonClick();
                 return WalkWindow(&p.RestoreForm());
             }},
            {"past entries at closing",
             [&] { return WalkModal([&] { p.ListForm()->Ask({Sj("24/05/01 00 1 済んだ会議")}, Sj("過ぎた予定があります")); }); }},
            {"message box", [&] { return WalkModal([&] { boxes.Inform(Sj("現在の設定状態を保存しました")); }); }},
            {"error box", [&] { return WalkModal([&] { boxes.Error("書き込めません"); }); }},
            {"question box", [&] { return WalkModal([&] { boxes.YesNoCancel(Sj("データは更新されています。保存しますか？")); }); }},
            {"warning box", [&] { return WalkModal([&] { boxes.OkCancel(Sj("リストから削除しますか？")); }); }},
        };
        // Every window is walked before the verdict, so a failure lists all there is to fix.
        QStringList problems;
        // Lines read are totalled over every window, so the final check covers the lists as a
        // whole.
        int lines = 0;
        for (const auto& c : cases) {
            const Census census = c.walk();
            lines += census.lines;
            const QString window = QString::fromUtf8(c.window);
            if (!census.window.isEmpty()) problems << window + QStringLiteral(" is not read as a named window: ") + census.window;
            // A window in which nothing operable is found is reported too, because an empty walk
            // would otherwise pass with no unnamed controls.
            if (census.controls == 0) problems << window + QStringLiteral(": nothing found to operate");
            for (const QString& u : census.unnamed) problems << window + QStringLiteral(", no name: ") + u;
            for (const QString& u : census.unread) problems << window + QStringLiteral(", unread: ") + u;
        }
        for (const QString& problem : problems) qWarning().noquote() << problem;  // a long list, which a verdict would cut short
        QVERIFY2(problems.isEmpty(), qPrintable(QStringLiteral("%1 problems, listed above").arg(problems.size())));
        QVERIFY(lines >= 10);  // the lists were read, not passed over
    }

    void windowsAreReadAsWindowsAndDialogsAsDialogs()
    {
        FolderFixture folder;
        Started run(folder);
        // Reads the role the top-level widget reports to accessibility clients.
        const auto roleOf = [](QWidget* w) { return QAccessible::queryAccessibleInterface(w)->role(); };
        QCOMPARE(roleOf(run.main), QAccessible::Window);
        QCOMPARE(roleOf(run.setUp), QAccessible::Window);
        // A dialog with no class of its own, as the server set-up's, is a dialog too.
        const auto server = MakeServerDialog(run.t.program, run.setUp);
        QCOMPARE(roleOf(server.get()), QAccessible::Dialog);
        // A plain QDialog sets the baseline that the program's own dialogs are compared against.
        QDialog bare;
        QCOMPARE(roleOf(&bare), QAccessible::Dialog);
        QCOMPARE(roleOf(run.t.program.EditForm()), QAccessible::Dialog);
    }

    void controlsAreReadByTheirCaptionsOrByWhatTheyHold()
    {
        FolderFixture folder;
        Started run(folder);
        TMainForm* main = run.main;
        TSetUpForm* setUp = run.setUp;
        main->RegSpeedButtonClick();
        // Captions lose only their "&": the listener hears the shortcut letter.
        const QList<QPair<QWidget*, QString>> named = {
            {main->DelSpeedButton, Qu("完了(C)")},
            {main->WeekButton, Qu("「週間」にする(W)")},
            {main->OkButton, Qu("了解（Q）")},
            {main->MonthButton, Qu("月間(M)")},
            {main->RegSpeedButton, Qu("スケジュールの登録(+)")},
            {main->PlusSpeedButtons[0], QStringLiteral("+1")},
            {main->MainImage, Qu("少女の絵")},
            {setUp->SpeedButtonCS, Qu("循環「指」(N)")},
            {setUp->YearEdit, Qu("年")},
            {setUp->MonthEdit, Qu("月")},
            {setUp->DayEdit, Qu("日")},
            {setUp->PreEdit, Qu("日前から表示")},
            {setUp->InputEdit, Qu("予定の内容")},
            {setUp->SchdListBox, Qu("登録されている予定")},
            {setUp->MaskEditPeriod, Qu("開始日")},
            {setUp->WeekComboBox->lineEdit(), Qu("週間の少女")},
            {run.t.program.HideSchForm()->HideListBox, Qu("隠されている予定")},
            {run.t.program.ListForm()->LastListBox, Qu("過ぎた予定")},
            {run.t.program.EditForm()->EditEdit, Qu("閲覧用エディタのパス")},
            {run.t.program.BirthDayForm()->BirthdayEdit, Qu("誕生日の入力")},
            {run.t.program.PrinterForm()->UpSpcScrollBar, Qu("上端からの間隔（行数）")},
            {run.t.program.PrinterForm()->LeftSpcScrollBar, Qu("左端からの間隔（字数）")},
        };
        // QCOMPARE stops at the first mismatch, so the pairs are checked in the order listed.
        for (const auto& [w, name] : named) QCOMPARE(Name(w), name);
        // A hint stays what the control is said to do.
        QCOMPARE(Description(main->PlusSpeedButtons[6]), Qu("予定を７日延長する"));
        QCOMPARE(Description(setUp->SpeedButtonWeeks[2]), Qu("火曜日"));
        QCOMPARE(Description(setUp->SelSpeedButtons[5]), Qu("最後の回"));

        // The main list is named by its view and described by its heading.
        QCOMPARE(Name(main->MainListBox), Qu("今日の予定"));
        // The description follows the date heading rather than a fixed string; after the switch to
        // the week view it must differ from the today heading, which shows it is refreshed and not
        // left over.
        QCOMPARE(Description(main->MainListBox), main->DateLabel->text());
        QTest::mouseClick(main->WeekButton, Qt::LeftButton);
        QCOMPARE(Name(main->MainListBox), Qu("週間の予定"));
        QCOMPARE(Description(main->MainListBox), main->DateLabel->text());
        QVERIFY(Description(main->MainListBox) != Qu("今日（２０２４年５月８日 水曜日）の予定です"));
        QTest::mouseClick(main->TodayButton, Qt::LeftButton);
        QCOMPARE(Name(main->MainListBox), Qu("今日の予定"));
    }

    void pictureChoosersAreReadByWhatTheyChoose()
    {
        FolderFixture folder;
        Started run(folder);
        TSetUpForm* setUp = run.setUp;
        run.main->SpeedButton1Click();
        // Index 2 and index 4 select the third and fifth pictures, which the value checks below
        // expect as the third and fifth letters.
        setUp->TodayComboBox->setCurrentIndex(2);
        setUp->WeekComboBox->setCurrentIndex(4);
        const struct {
            QComboBox* box;
            const char* name;
            const char* value;
        } cases[] = {
            {setUp->TodayComboBox, "今日の少女", "Ｃ"},
            {setUp->WeekComboBox, "週間の少女", "Ｅ"},
        };
        for (const auto& c : cases) {
            QAccessibleInterface* i = QAccessible::queryAccessibleInterface(c.box);
            QCOMPARE(i->role(), QAccessible::ComboBox);
            QCOMPARE(i->text(QAccessible::Name), Qu(c.name));
            QCOMPARE(i->text(QAccessible::Value), Qu(c.value));
            // Its lines are still there to choose from, and its action opens them.
            QCOMPARE(i->child(0)->childCount(), 6);
            QCOMPARE(i->child(0)->child(3)->text(QAccessible::Name), Qu("Ｄ"));
            QVERIFY(i->actionInterface()->actionNames().contains(QAccessibleActionInterface::showMenuAction()));
        }
        // The typed-in picker's box is its second child.
        QAccessibleInterface* week = QAccessible::queryAccessibleInterface(setUp->WeekComboBox);
        // An editable combo box has two children, the list and its line edit, in that order.
        QCOMPARE(week->childCount(), 2);
        QCOMPARE(week->child(1)->object(), setUp->WeekComboBox->lineEdit());
        // Typed text changes the value the box reports but leaves its name as it was.
        setUp->WeekComboBox->setEditText(QStringLiteral("x"));
        QCOMPARE(week->text(QAccessible::Value), QStringLiteral("x"));
        QCOMPARE(week->text(QAccessible::Name), Qu("週間の少女"));

        FontColourDialog font(FontChoice{Sj("ＭＳ Ｐゴシック"), 11, 0x000080, 0}, nullptr);
        QCOMPARE(Name(font.ColourComboBox), Qu("色"));
        // The colour is given as a number, and the box's value is read as that colour's name from
        // its list, not as the number.
        QCOMPARE(QAccessible::queryAccessibleInterface(font.ColourComboBox)->text(QAccessible::Value), Qu("栗色"));
    }

    void biorhythmMarksSayWhatTheirFacesMean()
    {
        const struct {
            const char* birthday;
            year_month_day today;
            const char* names[3];
        } cases[] = {
            // 23 days old: physical on its crossing day, the other two in their low halves.
            {"96/08/05", 1996y / 8 / 28, {"身体 要注意", "感情 不調", "知性 不調"}},
            {"96/08/05", 1996y / 8 / 29, {"身体 好調", "感情 不調", "知性 不調"}},
            {"96/08/05", 1996y / 8 / 10, {"身体 好調", "感情 好調", "知性 好調"}},
            {"", 1996y / 8 / 28, {"身体 不明", "感情 不明", "知性 不明"}},
            {"96/08/05", 1996y / 8 / 5, {"身体 記号なし", "感情 記号なし", "知性 記号なし"}},
        };
        for (const auto& c : cases) {
            FolderFixture folder;
            // The birthday is written straight into the settings; the empty case leaves "BRTHDAY="
            // with no value.
            folder.WriteBytes("Quendari.ini", std::string("[INIT]\r\nBRTHDAY=") + c.birthday + "\r\n");
            TestProgram t(folder, c.today);
            TMsgForm* form = t.program.MsgForm();
            QLabel* const marks[] = {form->BioPImage, form->BioSImage, form->BioIImage};
            for (int i = 0; i < 3; ++i) {
                QCOMPARE(Name(marks[i]), Qu(c.names[i]));
                // The description says it in a sentence that names the cycle.
                QVERIFY2(Description(marks[i]).contains(Qs(BiorhythmCycles()[size_t(i)].name)), c.names[i]);
            }
        }
    }

    void theHiddenEntriesButtonSaysWhatItsBlinkingTells()
    {
        FolderFixture folder;
        Started run(folder);
        TMainForm* main = run.main;
        const QString hidden = Qu("隠されている予定があります（赤く点滅中）");
        const QString none = Qu("隠されている予定はありません");
        // The blink timer is ticked by hand; the button's description is brought up to date on a
        // tick.
        main->Timer1Timer();
        QCOMPARE(Description(main->InpeiSpeedButton), hidden);
        QCOMPARE(Name(main->InpeiSpeedButton), Qu("隠されたデータを表示する"));

        // Releasing the only hidden entry ends the blinking, and the words with it.
        main->RegSpeedButtonClick();
        TSetUpForm* setUp = run.setUp;
        // The hidden line is found in the setup list by its full text; it is the only hidden entry
        // in the schedule.
        setUp->SchdListBoxClick(int(ListTexts(setUp->SchdListBox).indexOf(Qu("@@/12/25*00 2 ケーキ"))));
        setUp->HideSpeedButtonClick();
        // Releasing it clears the blink flag at once, but the words change only on the next tick,
        // which is why the timer is ticked again before checking.
        QVERIFY(!run.t.program.state.hiddenBlinkOn);
        main->Timer1Timer();
        QCOMPARE(Description(main->InpeiSpeedButton), none);

        // Completing a weekly entry hides it: the blinking and the words come back.
        QTest::mouseClick(main->TodayButton, Qt::LeftButton);
        // The weekly entry is found by its shown text in today's view, which the click on the
        // today button restores.
        ClickLine(main, int(Shown(*main).indexOf(Qu("ゴミ出し"))));
        QTest::mouseClick(main->DelSpeedButton, Qt::LeftButton);
        QVERIFY(run.t.program.state.hiddenBlinkOn);
        main->Timer1Timer();
        QCOMPARE(Description(main->InpeiSpeedButton), hidden);
    }

    // A message's lines (the legend of the marks) are parted by a carriage
    // return alone; the box is given line feeds, so a listener hears them apart.
    void aMessagesLinesAreReadApart()
    {
        QtDialogs boxes;
        QString heard;
        // The timer is queued before Inform shows the box modally, so it runs inside the box's
        // loop. The label is found by the object name QMessageBox gives it. If no box comes up,
        // `heard` stays empty and the comparison fails.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
                heard = QAccessible::queryAccessibleInterface(label)->text(QAccessible::Name);
            box->accept();
        });
        // Carriage returns alone, with an empty line between the second and third entries, which
        // must be heard as two line feeds.
        boxes.Inform(Sj("◇＝標準形のデータ\r◎＝循環形のデータ\r\r★＝内蔵のデータ"));
        QCOMPARE(heard, Qu("◇＝標準形のデータ\n◎＝循環形のデータ\n\n★＝内蔵のデータ"));
    }

    void theYellowRowLabelsSayTheirRowIsInUse()
    {
        FolderFixture folder;
        Started run(folder);
        TSetUpForm* setUp = run.setUp;
        run.main->RegSpeedButtonClick();
        const QString inUse = Qu("使用中：この行のボタンで指定します");
        // Each press acts on the state the previous press left: CS after UC turns both rows back
        // on, and Init clears both. A row not in use has an empty description, not a different
        // sentence.
        const struct {
            std::function<void()> press;
            bool weekRow, nthRow;
        } cases[] = {
            {[&] { setUp->SpeedButtonCWClick(); }, true, false},
            {[&] { setUp->SpeedButtonCSClick(); }, true, true},
            {[&] { setUp->SpeedButtonUCClick(); }, false, false},
            {[&] { setUp->SpeedButtonCSClick(); }, true, true},
            {[&] { setUp->InitSpeedButtonClick(); }, false, false},
        };
        for (const auto& c : cases) {
            c.press();
            QCOMPARE(Description(setUp->WeekLabel), c.weekRow ? inUse : QString());
            QCOMPARE(Description(setUp->SelWeekLabel), c.nthRow ? inUse : QString());
        }
    }
};

// QTEST_MAIN creates the application and runs each private slot in the order declared, with
// initTestCase first.
QTEST_MAIN(AccessibleNamesTest)
#include "accessible_names_test.moc"
