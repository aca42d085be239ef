// The setup window's first page: the entry editor, the list of every entry
// and the buttons that add, change, delete and hide. The rules live in the
// editor and the registration functions; these handlers pass the user's
// action on and then show the editor's state.
#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>
#include <utility>

#include "core/shell/AppState.h"
#include "ui/mainwin/TMainForm.h"
#include "ui/setup/DateCalendar.h"
#include "ui/setup/TSetUpForm.h"
#include "ui/shell/Colours.h"
#include "ui/shell/Accessibility.h"
#include "ui/shell/ImeMode.h"
#include "ui/shell/Keyboard.h"
#include "ui/shell/EntryListModel.h"
#include "ui/shell/EntrySearchBar.h"
#include "ui/shell/Program.h"
#include "ui/shell/QtText.h"
#include "ui/shell/UndoControls.h"

namespace quendaris {
namespace {

// Spoken description given to a prompt label while its row of buttons is in use; ShowEditor clears
// it to an empty string otherwise.
const QString kRowInUse = QString::fromUtf8("使用中：この行のボタンで指定します");

// Events of the page's own controls, handed to one function.
class EventHook : public QObject {
public:
    // Hands every filtered event to fn_; fn_ returning true stops the event, false lets it reach
    // its target.
    EventHook(QObject* parent, std::function<bool(QObject*, QEvent*)> fn) : QObject(parent), fn_(std::move(fn)) {}
    bool eventFilter(QObject* watched, QEvent* e) override { return fn_(watched, e); }

private:
    std::function<bool(QObject*, QEvent*)> fn_;
};

// A checkable button flips itself when clicked, but ShowEditor then sets it to the editor's state,
// so the editor decides which button stays down.
QToolButton* SpeedButton(const char* caption, QWidget* parent, bool toggle = false)
{
    auto* b = new QToolButton(parent);
    b->setText(Qu(caption));
    b->setCheckable(toggle);
    b->setFocusPolicy(Qt::TabFocus);  // Tab reaches it; a click leaves the focus in the box it was in
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}

// The prompt of a row that takes a choice: dark text on a yellow band; at
// rest the palette's own colours.
void MarkActiveRow(QLabel* label, bool active)
{
    if (active) FixColours(label, Qt::black, kYellow);
    else PaletteColours(label);
}

// Narrow bold box for one- or two-digit numbers, with the input method closed so digits go
// straight in.
QLineEdit* NumberEdit(QWidget* parent)
{
    auto* e = new ImeLineEdit(parent);
    QFont f = e->font();
    f.setBold(true);
    e->setFont(f);
    e->setFixedWidth(34);
    SetImeMode(e, ImeMode::Closed);
    return e;
}

QLabel* BoldLabel(const char* text, const QColor& colour, QWidget* parent)
{
    auto* l = new QLabel(Qu(text), parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    FixColours(l, colour);
    return l;
}

// The button that opens a calendar for a date field, named after the field.
QToolButton* CalendarToolButton(QWidget* parent, const char* field)
{
    QToolButton* b = SpeedButton("カレンダー", parent);
    b->setAccessibleName(Qu("カレンダーから%1を選ぶ").arg(Qu(field)));
    b->setToolTip(Qu("カレンダーから%1を選ぶ（%1の欄で Alt+↓ または F4）").arg(Qu(field)));
    return b;
}

// ShowEditor runs after every keystroke, and setText moves the cursor to the end, so an equal text
// is left alone to keep the cursor where the user is typing.
void SetTextIfOther(QLineEdit* e, const std::string& utf8)
{
    const QString text = QString::fromStdString(utf8);
    if (e->text() != text) e->setText(text);
}

}  // namespace

// Recreates editor_ for today's date, builds the page's widgets from top to bottom, then connects
// them and shows the editor's initial state.
void TSetUpForm::BuildRegistrationPage()
{
    editor_ = EntryEditor(program_.state.today.text);
    TabSheet1 = new QWidget;
    PageControl1->addTab(TabSheet1, Qu("  スケジュールの追加・編集・削除をする   "));
    auto* page = new QVBoxLayout(TabSheet1);
    page->setContentsMargins(6, 6, 6, 6);
    page->setSpacing(4);

    auto* kinds = new QHBoxLayout;
    kinds->setSpacing(2);
    SpeedButtonUC = SpeedButton("標準形式(&S)", TabSheet1, true);
    SpeedButtonUC->setToolTip(Qu("年月日を指定する予定"));
    SpeedButtonCY = SpeedButton("循環「年」(&Y)", TabSheet1, true);
    SpeedButtonCY->setToolTip(Qu("月日を指定する予定"));
    SpeedButtonCM = SpeedButton("循環「月」(&M)", TabSheet1, true);
    SpeedButtonCM->setToolTip(Qu("日だけを指定する予定"));
    // Alt+C belongs to 閉じる(&C) of the same page; one letter leads to one control.
    SpeedButtonCS = SpeedButton("循環「指」(&N)", TabSheet1, true);
    SpeedButtonCS->setToolTip(Qu("曜日を回数指定する予定"));
    SpeedButtonCW = SpeedButton("循環「週」(&W)", TabSheet1, true);
    SpeedButtonCW->setToolTip(Qu("曜日だけを指定する予定"));
    // The five kind buttons share the row's width; all but the standard one are drawn in navy.
    for (auto* b : {SpeedButtonUC, SpeedButtonCY, SpeedButtonCM, SpeedButtonCS, SpeedButtonCW}) {
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        if (b != SpeedButtonUC) FixColours(b, kNavy);
        kinds->addWidget(b);
    }
    page->addLayout(kinds);

    auto* dates = new QHBoxLayout;
    dates->setSpacing(3);
    YearEdit = NumberEdit(TabSheet1);
    MonthEdit = NumberEdit(TabSheet1);
    DayEdit = NumberEdit(TabSheet1);
    PreEdit = NumberEdit(TabSheet1);
    dates->addWidget(YearEdit);
    dates->addWidget(new QLabel(Qu("年"), TabSheet1));
    dates->addWidget(MonthEdit);
    dates->addWidget(new QLabel(Qu("月"), TabSheet1));
    dates->addWidget(DayEdit);
    dates->addWidget(new QLabel(Qu("日"), TabSheet1));
    CalendarButton = CalendarToolButton(TabSheet1, "日付");
    dates->addWidget(CalendarButton);
    dates->addSpacing(10);
    dates->addWidget(PreEdit);
    auto* preLabel = new QLabel(Qu("日前から表示"), TabSheet1);
    preLabel->setToolTip(Qu("入力範囲は０日から2０日まで"));
    dates->addWidget(preLabel);
    // Each box is read by the label after it, as the eye reads the row.
    YearEdit->setAccessibleName(Qu("年"));
    MonthEdit->setAccessibleName(Qu("月"));
    DayEdit->setAccessibleName(Qu("日"));
    PreEdit->setAccessibleName(Qu("日前から表示"));
    YearEdit->setAccessibleDescription(Qu("西暦の下２桁"));
    PreEdit->setAccessibleDescription(Qu("入力範囲は０日から2０日まで"));
    dates->addStretch(1);
    InitSpeedButton = SpeedButton("入力中断(&B)", TabSheet1);
    SpeedButtonPeriod = SpeedButton("期間形式(&P)", TabSheet1);
    FixColours(SpeedButtonPeriod, kNavy);
    dates->addWidget(InitSpeedButton);
    dates->addWidget(SpeedButtonPeriod);
    page->addLayout(dates);

    Panel4 = new QFrame(TabSheet1);
    Panel4->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto* rows = new QVBoxLayout(Panel4);
    rows->setContentsMargins(6, 2, 6, 2);
    rows->setSpacing(1);
    auto* nthRow = new QHBoxLayout;
    auto* weekRow = new QHBoxLayout;
    nthRow->setSpacing(2);
    weekRow->setSpacing(2);
    SelWeekLabel = new QLabel(Qu("何回目の時に表示するかを指定する"), Panel4);
    WeekLabel = new QLabel(Qu("「週」形式の場合は曜日を指定する"), Panel4);
    nthRow->addWidget(SelWeekLabel, 1);
    weekRow->addWidget(WeekLabel, 1);
    const char* const nths[] = {"1", "2", "3", "4", "5", "最後"};
    const char* const nthWords[] = {"1回目", "2回目", "3回目", "4回目", "5回目", "最後の回"};
    // Button i reports i+1 to Sel1SpeedButtonClick, so 1 to 5 are counts and 最後 is 6.
    for (int i = 0; i < 6; ++i) {
        auto* b = SpeedButton(nths[i], Panel4, true);
        b->setAccessibleDescription(Qu(nthWords[i]));
        b->setFixedWidth(i == 5 ? 46 : 30);
        nthRow->addWidget(b);
        SelSpeedButtons[size_t(i)] = b;
    }
    const char* const days[] = {"日", "月", "火", "水", "木", "金", "土"};
    // Index 0 is Sunday, drawn red, and index 6 is Saturday, drawn blue; SpeedButtonWeek1Click
    // receives 1 for Sunday through 7 for Saturday.
    for (int i = 0; i < 7; ++i) {
        auto* b = SpeedButton(days[i], Panel4, true);
        b->setAccessibleDescription(Qu(days[i]) + Qu("曜日"));
        b->setFixedWidth(30);
        if (i == 0) FixColours(b, kTextRed);
        if (i == 6) FixColours(b, kBlue);
        weekRow->addWidget(b);
        SpeedButtonWeeks[size_t(i)] = b;
    }
    rows->addLayout(nthRow);
    rows->addLayout(weekRow);
    page->addWidget(Panel4);

    InputEdit = new ImeLineEdit(TabSheet1);
    InputEdit->setFont(QFont(Qu("ＭＳ ゴシック"), 11));
    SetImeMode(InputEdit, ImeMode::Open);
    InputEdit->setAccessibleName(Qu("予定の内容"));
    page->addWidget(InputEdit);

    auto* bottom = new QHBoxLayout;
    // The model views program_.state.schedule's lines; the search bar filters and sorts through
    // it, so view rows and schedule indices can differ.
    model_ = new EntryListModel(program_.state.schedule.Lines(), this);
    SchdListBox = MakeEntriesView(TabSheet1, "SchdListBox", model_);
    SetImeMode(SchdListBox, ImeMode::Closed);
    SchdListBox->setAccessibleName(Qu("登録されている予定"));
    SchdListBox->setAccessibleDescription(Qu("Ctrl+1～5で列ごとに並べ替え、Ctrl+0で元の順に戻します"));
    SearchBar = new EntrySearchBar(model_, SchdListBox, TabSheet1);
    auto* listColumn = new QVBoxLayout;
    listColumn->setSpacing(2);
    listColumn->addWidget(SearchBar);
    listColumn->addWidget(SchdListBox, 1);
    bottom->addLayout(listColumn, 1);

    auto* column = new QVBoxLayout;
    column->setSpacing(3);
    RegSpeedButton = SpeedButton("追加(&A)", TabSheet1);
    EditSpeedButton = SpeedButton("修整(&E)", TabSheet1);
    DelSpeedButton = SpeedButton("削除(&D)", TabSheet1);
    DelSpeedButton->setToolTip(Qu("全データ用"));
    FixColours(DelSpeedButton, kTextRed);
    HideSpeedButton = SpeedButton("隠す(&H)", TabSheet1);
    HideSpeedButton->setToolTip(Qu("循環データ専用"));
    FixColours(HideSpeedButton, kTextFuchsia);
    CloseSpeedButton = SpeedButton("閉じる(&C)", TabSheet1);
    // A calendar file (a phone's or another program's export) taken in once.
    ImportButton = SpeedButton("取込(&I)", TabSheet1);
    ImportButton->setToolTip(Qu("予定表ファイル（.ics）の予定を取り込む"));
    // Undo and redo of the last changes, from this window or the main window.
    UndoSpeedButton = SpeedButton("元に戻す", TabSheet1);
    UndoSpeedButton->setObjectName(QStringLiteral("UndoSpeedButton"));
    RedoSpeedButton = SpeedButton("やり直す", TabSheet1);
    RedoSpeedButton->setObjectName(QStringLiteral("RedoSpeedButton"));
    // Fixed-size column; the stretch after 取込 pushes undo, redo and 閉じる to the bottom.
    for (auto* b : {RegSpeedButton, EditSpeedButton, DelSpeedButton, HideSpeedButton, ImportButton, UndoSpeedButton, RedoSpeedButton,
                    CloseSpeedButton}) {
        b->setFixedSize(76, 26);
        column->addWidget(b);
        if (b == ImportButton) column->addStretch(1);
    }
    connect(ImportButton, &QToolButton::clicked, this, &TSetUpForm::ImportButtonClick);
    AddUndoShortcuts(this, [this] { UndoSpeedButtonClick(); }, [this] { RedoSpeedButtonClick(); });
    bottom->addLayout(column);
    page->addLayout(bottom, 1);

    // The period panel lies over the upper part of the list while it is shown.
    PanelPeriod = new QFrame(TabSheet1);
    PanelPeriod->setFrameStyle(QFrame::Panel | QFrame::Raised);
    PanelPeriod->setLineWidth(2);
    PanelPeriod->setAutoFillBackground(true);
    auto* panel = new QVBoxLayout(PanelPeriod);
    panel->setContentsMargins(6, 4, 6, 6);
    panel->setSpacing(3);
    Label4 = new QLabel(Qu("【期間形式】   開始日の入力欄"), PanelPeriod);
    QFont titleFont = Label4->font();
    titleFont.setBold(true);
    Label4->setFont(titleFont);
    FixColours(Label4, Qt::white, kTextRed);
    Label4->setContentsMargins(4, 1, 4, 1);
    panel->addWidget(Label4);
    auto* startRow = new QHBoxLayout;
    Label22 = BoldLabel("★開始日★ こちらの欄に入力してください （入力例： 98/02/09）", kTextRed, PanelPeriod);
    MaskEditPeriod = new ImeLineEdit(PanelPeriod);
    // In Qt's mask, n takes an optional letter or digit and "; " makes blanks show as spaces,
    // which is what displayText hands to the editor.
    MaskEditPeriod->setInputMask(QStringLiteral("nn/nn/nn; "));
    MaskEditPeriod->setFixedWidth(80);
    QFont maskFont = MaskEditPeriod->font();
    maskFont.setBold(true);
    MaskEditPeriod->setFont(maskFont);
    FixColours(MaskEditPeriod, Qt::black, kYellow);
    SetImeMode(MaskEditPeriod, ImeMode::Closed);
    MaskEditPeriod->setAccessibleName(Qu("開始日"));
    MaskEditPeriod->setAccessibleDescription(Qu("入力例： 98/02/09"));
    SpeedButtonCans = SpeedButton("クリア", PanelPeriod);
    SpeedButtonCans->setToolTip(Qu("開始日欄をクリアする"));
    SpeedButtonClose = SpeedButton("閉じる", PanelPeriod);
    SpeedButtonClose->setToolTip(Qu("なにもしないでこのパネルを閉じる"));
    PeriodCalendarButton = CalendarToolButton(PanelPeriod, "開始日");
    startRow->addWidget(MaskEditPeriod);
    startRow->addWidget(PeriodCalendarButton);
    startRow->addWidget(SpeedButtonCans);
    startRow->addWidget(SpeedButtonClose);
    startRow->addStretch(1);
    panel->addWidget(Label22);
    panel->addLayout(startRow);
    Label21 = BoldLabel("★終了日★ 通常の「年」「月」「日」欄に入力してください ", kBlue, PanelPeriod);
    Label23 = BoldLabel("【開始日】､【終了日】､【予定】を入力して ｢追加｣ ボタンをクリックします", kBlue, PanelPeriod);
    panel->addWidget(Label21);
    panel->addWidget(Label23);
    // Hidden until the editor asks for the period panel; ShowEditor places and shows it.
    PanelPeriod->hide();

    // Connections come before ShowEditor so that the first display already runs with the selection
    // guard in place.
    ConnectRegistrationPage();
    ShowEditor();
}

void TSetUpForm::ConnectRegistrationPage()
{
    connect(SpeedButtonUC, &QToolButton::clicked, this, &TSetUpForm::SpeedButtonUCClick);
    connect(SpeedButtonCY, &QToolButton::clicked, this, &TSetUpForm::SpeedButtonCYClick);
    connect(SpeedButtonCM, &QToolButton::clicked, this, &TSetUpForm::SpeedButtonCMClick);
    connect(SpeedButtonCS, &QToolButton::clicked, this, &TSetUpForm::SpeedButtonCSClick);
    connect(SpeedButtonCW, &QToolButton::clicked, this, &TSetUpForm::SpeedButtonCWClick);
    connect(SpeedButtonPeriod, &QToolButton::clicked, this, &TSetUpForm::SpeedButtonPeriodClick);
    connect(InitSpeedButton, &QToolButton::clicked, this, &TSetUpForm::InitSpeedButtonClick);
    connect(SpeedButtonCans, &QToolButton::clicked, this, &TSetUpForm::SpeedButtonCansClick);
    connect(SpeedButtonClose, &QToolButton::clicked, this, &TSetUpForm::SpeedButtonCloseClick);
    // Both calendar buttons and the drop-down keys of their boxes lead to CalendarButtonClick,
    // told which date field to fill.
    connect(CalendarButton, &QToolButton::clicked, this, [this] { CalendarButtonClick(DateField::Boxes); });
    connect(PeriodCalendarButton, &QToolButton::clicked, this, [this] { CalendarButtonClick(DateField::PeriodStart); });
    for (QWidget* box : {YearEdit, MonthEdit, DayEdit}) OpenWithDropDownKeys(box, [this] { CalendarButtonClick(DateField::Boxes); });
    OpenWithDropDownKeys(MaskEditPeriod, [this] { CalendarButtonClick(DateField::PeriodStart); });
    // i is captured by value, so each button keeps its own number.
    for (int i = 0; i < 6; ++i)
        connect(SelSpeedButtons[size_t(i)], &QToolButton::clicked, this, [this, i] { Sel1SpeedButtonClick(i + 1); });
    for (int i = 0; i < 7; ++i)
        connect(SpeedButtonWeeks[size_t(i)], &QToolButton::clicked, this, [this, i] { SpeedButtonWeek1Click(i + 1); });
    connect(RegSpeedButton, &QToolButton::clicked, this, &TSetUpForm::RegSpeedButtonClick);
    connect(EditSpeedButton, &QToolButton::clicked, this, &TSetUpForm::EditSpeedButtonClick);
    connect(DelSpeedButton, &QToolButton::clicked, this, &TSetUpForm::DelSpeedButtonClick);
    connect(HideSpeedButton, &QToolButton::clicked, this, &TSetUpForm::HideSpeedButtonClick);
    connect(CloseSpeedButton, &QToolButton::clicked, this, &TSetUpForm::CloseSpeedButtonClick);
    connect(UndoSpeedButton, &QToolButton::clicked, this, &TSetUpForm::UndoSpeedButtonClick);
    connect(RedoSpeedButton, &QToolButton::clicked, this, &TSetUpForm::RedoSpeedButtonClick);

    // Only what the user types reaches the editor; what the editor puts into a box is already there.
    const std::pair<QLineEdit*, NumberBox> boxes[] = {
        {YearEdit, NumberBox::Year}, {MonthEdit, NumberBox::Month}, {DayEdit, NumberBox::Day}, {PreEdit, NumberBox::Lead}};
    for (auto [edit, box] : boxes) {
        // Each typed change goes through the editor and then ShowEditor, which can enable boxes,
        // change buttons or move the focus.
        connect(edit, &QLineEdit::textEdited, this, [this, box = box](const QString& t) {
            editor_.BoxChanged(box, t.toStdString());
            ShowEditor();
        });
    }
    connect(InputEdit, &QLineEdit::textEdited, this, [this](const QString& t) {
        editor_.InputChanged(t.toStdString());
        ShowEditor();
    });
    // No ShowEditor follows here, so typing a start date changes nothing else on the page until
    // another action refreshes it.
    connect(MaskEditPeriod, &QLineEdit::textEdited, this, [this] {
        // The box's text as the mask shows it: blanks where nothing was typed.
        editor_.PeriodTextChanged(MaskEditPeriod->displayText().toStdString());
    });
    const std::pair<QLineEdit*, Focus> enters[] = {
        {YearEdit, Focus::Year}, {MonthEdit, Focus::Month}, {DayEdit, Focus::Day}, {PreEdit, Focus::Lead}};
    for (auto [edit, from] : enters) {
        // Enter in a number box lets the editor decide where the focus goes next.
        connect(edit, &QLineEdit::returnPressed, this, [this, from = from] {
            editor_.EnterIn(from);
            ShowEditor();
        });
    }
    // Enter in the text box adds, whether or not "追加" is enabled.
    connect(InputEdit, &QLineEdit::returnPressed, this, &TSetUpForm::RegSpeedButtonClick);

    // The keyboard moves the highlight: that loads the line at once, and the
    // focus stays in the list. The mouse loads on release, also a line that
    // was highlighted already; the editor's own highlighting loads nothing.
    connect(SchdListBox->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this](const QItemSelection& chosen) {
        // Guards: showingEditor_ is true while this code itself moves the highlight, and
        // listMouseDown_ is true between press and release, so neither case loads a line here.
        if (!showingEditor_ && !listMouseDown_ && !chosen.indexes().isEmpty()) SchdListBoxKeyMove(chosen.indexes().first().row());
    });
    ChooseLineWithFirstKey(SchdListBox);
    // A new filter or sort keeps the highlight on its line where it is shown.
    connect(model_, &EntryListModel::RowsChanged, this, [this] { ShowSelection(false); });
    auto* hook = new EventHook(this, [this](QObject* watched, QEvent* e) {
        if (watched == SchdListBox->viewport()) {
            // Marks the press so the selectionChanged handler waits for the release.
            if (e->type() == QEvent::MouseButtonPress) listMouseDown_ = true;
            if (e->type() == QEvent::MouseButtonRelease) {
                listMouseDown_ = false;
                const QModelIndex at = SchdListBox->indexAt(static_cast<QMouseEvent*>(e)->position().toPoint());
                // A release below the last line gives -1, and nothing is loaded.
                const int row = at.isValid() ? at.row() : -1;
                // After the view has taken the release, so the highlight is where the mouse left it.
                if (row >= 0) QTimer::singleShot(0, this, [this, row] { ListReleased(row); });
            }
            // false lets the view handle the click as usual.
            return false;
        }
        if (watched == SchdListBox && (e->type() == QEvent::Resize || e->type() == QEvent::Move)) {
            // The period panel lies over the list, so it follows the list's size and position.
            PlacePeriodPanel();
            return false;
        }
        // Enter loads the line under the focus frame as a click does.
        if (watched == SchdListBox && e->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(e)->key();
            const QModelIndex current = SchdListBox->currentIndex();
            if ((key == Qt::Key_Return || key == Qt::Key_Enter) && current.isValid()) {
                // Loads through the same path as a mouse click, keeping the focus request the
                // keyboard path drops.
                SchdListBoxClick(current.row());
                return true;
            }
            return false;
        }
        // A mouse press in a box selects its whole text.
        auto* edit = qobject_cast<QLineEdit*>(watched);
        if (edit && e->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
            // The focus is set here because returning true stops the box's own press handling,
            // which would otherwise place the cursor and drop the selection.
            edit->setFocus(Qt::MouseFocusReason);
            edit->selectAll();
            return true;
        }
        return false;
    });
    registrationHook_ = hook;
    // Mouse events arrive at the viewport, while keys, resizes and moves arrive at the view, so
    // both need the hook.
    SchdListBox->viewport()->installEventFilter(hook);
    SchdListBox->installEventFilter(hook);
    for (auto* edit : {YearEdit, MonthEdit, DayEdit, PreEdit, InputEdit}) edit->installEventFilter(hook);
}

void TSetUpForm::CalendarButtonClick(DateField field)
{
    // A field the current kind does not use opens nothing.
    if (!editor_.CalendarOffered(field)) return;
    std::optional<std::chrono::year_month_day> day;
    // The keys go back to the box or button the calendar was opened from.
    OpenFrom(focusWidget() ? focusWidget() : this, [&] {
        // The calendar lives only for this call; the day is copied out before it is destroyed.
        DateCalendar calendar(program_.state.holidays, this);
        calendar.Open(editor_.CalendarStart(field, program_.state.today.date), field == DateField::PeriodStart ? Qu("開始日") : Qu("日付"));
        program_.showModal(calendar);
        day = calendar.Chosen();
    });
    // Leaving the calendar without choosing changes nothing.
    if (!day) return;
    editor_.PickDate(field, *day);
    ShowEditor();
}

void TSetUpForm::ListReleased(int row)
{
    // The row was read at release but this runs later from the timer, so it is checked against the
    // rows shown now.
    if (row < model_->Shown()) SchdListBoxClick(row);
}

void TSetUpForm::PlacePeriodPanel()
{
    const QRect list = SchdListBox->geometry();
    // The panel is never taller than the list: with a hint of 140, a list 300 high gives 140 and a
    // list 100 high gives 100.
    const int height = std::min(PanelPeriod->sizeHint().height(), list.height());
    PanelPeriod->setGeometry(list.x(), list.y(), list.width(), height);
}

// Pushes the whole editor state into the widgets, one way only. showingEditor_ stays true
// throughout so that the selection changes made here are not taken as user loads.
void TSetUpForm::ShowEditor()
{
    const EntryEditor& e = editor_;
    showingEditor_ = true;

    const std::pair<QToolButton*, KindButton> kinds[] = {{SpeedButtonUC, KindButton::Standard},
                                                         {SpeedButtonCY, KindButton::EveryYear},
                                                         {SpeedButtonCM, KindButton::EveryMonth},
                                                         {SpeedButtonCS, KindButton::NthWeekday},
                                                         {SpeedButtonCW, KindButton::EveryWeek}};
    // Only the button whose kind equals kindDown is checked; no kind checks none.
    for (auto [button, kind] : kinds) button->setChecked(e.kindDown == kind);

    QLineEdit* const boxes[] = {YearEdit, MonthEdit, DayEdit, PreEdit};
    for (size_t i = 0; i < 4; ++i) {
        SetTextIfOther(boxes[i], e.boxText[i]);
        boxes[i]->setEnabled(e.boxEnabled[i]);
        // Enabled boxes are window-white, disabled ones the button face.
        QPalette pal = boxes[i]->palette();
        // The enabled look depends on the editor's flag, set in all three palette groups so a box
        // looks the same with or without focus.
        const QColor base = QApplication::palette().color(e.boxEnabled[i] ? QPalette::Base : QPalette::Button);
        for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) pal.setColor(group, QPalette::Base, base);
        boxes[i]->setPalette(pal);
    }
    SetTextIfOther(InputEdit, e.inputText);

    for (size_t i = 0; i < 6; ++i) {
        SelSpeedButtons[i]->setEnabled(e.nthEnabled);
        SelSpeedButtons[i]->setChecked(e.nthDown[i]);
    }
    for (size_t i = 0; i < 7; ++i) {
        SpeedButtonWeeks[i]->setEnabled(e.weekdayEnabled);
        SpeedButtonWeeks[i]->setChecked(e.weekdayDown[i]);
    }
    MarkActiveRow(WeekLabel, e.weekLabelYellow);
    MarkActiveRow(SelWeekLabel, e.selWeekLabelYellow);

    CalendarButton->setEnabled(e.CalendarOffered(DateField::Boxes));
    PeriodCalendarButton->setEnabled(e.CalendarOffered(DateField::PeriodStart));
    RegSpeedButton->setEnabled(e.regEnabled);
    EditSpeedButton->setEnabled(e.editEnabled);
    DelSpeedButton->setEnabled(e.delEnabled);
    HideSpeedButton->setEnabled(e.hideEnabled);
    HideSpeedButton->setText(e.hideReleases ? Qu("解除(&H)") : Qu("隠す(&H)"));
    FixColours(HideSpeedButton, e.hideReleases ? kBlue : kTextFuchsia);

    // The panel is placed over the list and raised only at the moment it becomes visible.
    if (e.periodPanelShown && !PanelPeriod->isVisible()) {
        PlacePeriodPanel();
        PanelPeriod->raise();
    }
    PanelPeriod->setVisible(e.periodPanelShown);
    // Compared with displayText because the mask pads blanks; an equal text is not set again,
    // which keeps the cursor.
    if (QString::fromStdString(e.periodText) != MaskEditPeriod->displayText()) MaskEditPeriod->setText(QString::fromStdString(e.periodText));

    // std::exchange reads reveal_ and resets it, so only the first ShowEditor after ApplyOwnEdit
    // or SelectWithoutLoading may clear the search.
    ShowSelection(std::exchange(reveal_, false));

    // A focus request is one-shot: it is used once and then reset on editor_, since e is a const
    // view of it.
    if (e.focusRequest) {
        QWidget* const target = FocusTarget(*e.focusRequest);
        target->setFocus();
        // A number box reached by Enter, a kind button or a refusal is typed over, not appended to.
        if (auto* box = qobject_cast<QLineEdit*>(target); box && target != InputEdit && target != MaskEditPeriod) box->selectAll();
        if (target == MaskEditPeriod) MaskEditPeriod->setCursorPosition(0);
        editor_.focusRequest.reset();
    }
    // Also one-shot, cleared on editor_ after use.
    if (e.selectInputText) {
        InputEdit->selectAll();
        editor_.selectInputText = false;
    }
    // The labels' colour marks the rows the chosen kind uses; a listener is told in words.
    SetDescription(WeekLabel, e.weekLabelYellow ? kRowInUse : QString());
    SetDescription(SelWeekLabel, e.selWeekLabelYellow ? kRowInUse : QString());
    showingEditor_ = false;
}

void TSetUpForm::ShowSelection(bool reveal)
{
    // The old value is restored at the end, so a call from inside ShowEditor leaves the guard on.
    const bool wasShowing = std::exchange(showingEditor_, true);
    const std::optional<size_t> line = editor_.selection;
    // A selection past the end of the schedule counts as none.
    int row = line && *line < program_.state.schedule.size() ? model_->RowOf(*line) : -1;
    // The line just added, changed or jumped to is never hidden by the filter.
    if (line && row < 0 && reveal && !model_->Filter().isEmpty()) {
        SearchBar->Clear();
        row = model_->RowOf(*line);
    }
    QItemSelectionModel* selection = SchdListBox->selectionModel();
    if (row >= 0) {
        const QModelIndex at = model_->index(row, 0);
        // An index that is already current and selected is left alone, so no selectionChanged
        // fires and the list does not scroll.
        if (selection->currentIndex() != at || !selection->isSelected(at)) {
            selection->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            SchdListBox->scrollTo(at);
        }
    } else if (selection->hasSelection() || selection->currentIndex().isValid()) {
        // A line that is not shown leaves the list with no highlight and no current row.
        selection->clear();
    }
    showingEditor_ = wasShowing;
}

// Scans every shown row for the nearest schedule index at or after source, else the nearest before
// it. With shown indices 2, 5 and 9, source 6 gives 9 and source 10 gives 9; no shown rows gives
// nothing.
std::optional<size_t> TSetUpForm::NearestShown(size_t source) const
{
    std::optional<size_t> before, after;
    for (int row = 0; row < model_->Shown(); ++row) {
        const size_t s = model_->SourceOf(row);
        if (s >= source && (!after || s < *after)) after = s;
        if (s < source && (!before || s > *before)) before = s;
    }
    return after ? after : before;
}

QWidget* TSetUpForm::FocusTarget(Focus focus) const
{
    // A row is entered at its chosen button, else at its first.
    const auto rowEntry = [](auto& buttons) -> QWidget* {
        for (QToolButton* b : buttons)
            if (b->isChecked()) return b;
        // No button checked in the row gives its first button.
        return buttons.front();
    };
    const std::array kinds{SpeedButtonUC, SpeedButtonCY, SpeedButtonCM, SpeedButtonCS, SpeedButtonCW};
    switch (focus) {
    case Focus::Year: return YearEdit;
    case Focus::Month: return MonthEdit;
    case Focus::Day: return DayEdit;
    case Focus::Lead: return PreEdit;
    case Focus::Input: return InputEdit;
    case Focus::List: return SchdListBox;
    case Focus::Kind: return rowEntry(kinds);
    case Focus::Nth: return rowEntry(SelSpeedButtons);
    case Focus::Weekday: return rowEntry(SpeedButtonWeeks);
    case Focus::PeriodStart: return MaskEditPeriod;
    }
    // Reached only by a value outside the listed cases.
    return SchdListBox;
}

void TSetUpForm::ApplyEdit(const EditResult& result)
{
    // After a reload from the store the model is not patched row by row; ShowStoreReloaded takes
    // over, and nothing below runs.
    if (result.reloaded) {
        program_.ShowStoreReloaded();
        return;
    }
    // The view moves its own highlight when rows come and go; that is no click of the user's.
    showingEditor_ = true;
    switch (result.change) {
    case ListChange::Inserted: model_->Inserted(int(result.row)); break;
    case ListChange::Removed: model_->Removed(int(result.row)); break;
    case ListChange::Replaced: model_->Changed(int(result.row)); break;
    case ListChange::None: break;
    }
    showingEditor_ = false;
    // After a deletion the highlight goes to the nearest line the filter shows.
    if (result.change == ListChange::Removed && editor_.selection && !editor_.loaded && model_->RowOf(*editor_.selection) < 0)
        editor_.selection = NearestShown(*editor_.selection);
    if (result.refresh && program_.mainForm) program_.mainForm->RefreshMainView();
    if (program_.mainForm) program_.mainForm->ApplyBlink(result.blink);
    // Undo and redo availability changes only when a row actually changed.
    if (result.change != ListChange::None) program_.UndoStateChanged();
    ShowEditor();
}

// Keeps editor_.selection on the same line after a change made elsewhere. With selection 5:
// removing row 3 gives 4, removing row 5 gives none, inserting at 5 gives 6.
void TSetUpForm::ScheduleRowChanged(ListChange change, size_t row)
{
    if (change == ListChange::Removed && editor_.selection) {
        if (*editor_.selection == row) editor_.selection.reset();
        else if (*editor_.selection > row) --*editor_.selection;
    }
    if (change == ListChange::Inserted && editor_.selection && *editor_.selection >= row) ++*editor_.selection;
    EditResult result;
    result.change = change;
    result.row = row;
    ApplyEdit(result);
}

void TSetUpForm::SpeedButtonUCClick()
{
    // Each kind button presses its kind in the editor and redraws; the editor decides the boxes,
    // rows and focus that follow.
    editor_.PressKind(KindButton::Standard);
    ShowEditor();
}

void TSetUpForm::SpeedButtonCYClick()
{
    editor_.PressKind(KindButton::EveryYear);
    ShowEditor();
}

void TSetUpForm::SpeedButtonCMClick()
{
    editor_.PressKind(KindButton::EveryMonth);
    ShowEditor();
}

void TSetUpForm::SpeedButtonCSClick()
{
    editor_.PressKind(KindButton::NthWeekday);
    ShowEditor();
}

void TSetUpForm::SpeedButtonCWClick()
{
    editor_.PressKind(KindButton::EveryWeek);
    ShowEditor();
}

void TSetUpForm::SpeedButtonPeriodClick()
{
    // The editor decides whether the period panel opens; ShowEditor shows or hides it.
    editor_.PressPeriod();
    ShowEditor();
}

void TSetUpForm::InitSpeedButtonClick()
{
    editor_.CancelInput();
    ShowEditor();
}

void TSetUpForm::SpeedButtonCansClick()
{
    editor_.ClearPeriodText();
    ShowEditor();
}

void TSetUpForm::SpeedButtonCloseClick()
{
    editor_.ClosePeriodPanel();
    ShowEditor();
}

void TSetUpForm::Sel1SpeedButtonClick(int n)
{
    editor_.PressNth(n);
    ShowEditor();
}

void TSetUpForm::SpeedButtonWeek1Click(int weekday)
{
    editor_.PressWeekday(weekday);
    ShowEditor();
}

void TSetUpForm::ApplyOwnEdit(const EditResult& result)
{
    // The line just added, changed or hidden here stays in sight.
    reveal_ = result.change == ListChange::Inserted || result.change == ListChange::Replaced;
    ApplyEdit(result);
}

void TSetUpForm::RegSpeedButtonClick() { ApplyOwnEdit(AddEntry(editor_, program_.state, program_.dialogs)); }

// A click keeps the focus request LoadEntry sets, whereas SchdListBoxKeyMove drops it.
void TSetUpForm::SchdListBoxClick(int row)
{
    if (row < 0 || row >= model_->Shown()) return;
    ApplyEdit(LoadEntry(editor_, program_.state, program_.dialogs, model_->SourceOf(row)));
}

void TSetUpForm::SchdListBoxKeyMove(int row)
{
    if (row < 0 || row >= model_->Shown()) return;
    EditResult result = LoadEntry(editor_, program_.state, program_.dialogs, model_->SourceOf(row));
    // Browsing: the kind's box would take the focus, but it stays in the list.
    editor_.focusRequest.reset();
    ApplyEdit(result);
}

void TSetUpForm::EditSpeedButtonClick() { ApplyOwnEdit(ChangeEntry(editor_, program_.state, program_.dialogs)); }

// A deletion goes through ApplyEdit directly, so it never clears the search.
void TSetUpForm::DelSpeedButtonClick() { ApplyEdit(DeleteEntry(editor_, program_.state, program_.dialogs)); }

void TSetUpForm::HideSpeedButtonClick() { ApplyOwnEdit(HideEntry(editor_, program_.state, program_.dialogs)); }

// StepChange(true) steps back one change and StepChange(false) forward; UpdateUndoControls then
// reflects the new state.
void TSetUpForm::UndoSpeedButtonClick() { program_.StepChange(true); }

void TSetUpForm::RedoSpeedButtonClick() { program_.StepChange(false); }

void TSetUpForm::UpdateUndoControls() { ShowUndoState(UndoSpeedButton, RedoSpeedButton, program_.state); }

void TSetUpForm::CloseSpeedButtonClick()
{
    // The editor is reset before closing, so the page opens empty next time.
    editor_.ResetEditor();
    ShowEditor();
    close();
}

void TSetUpForm::ChooseNothing()
{
    editor_.CancelInput();
    ShowEditor();
}

void TSetUpForm::SelectWithoutLoading(const std::string& cp932Line)
{
    // The qualified name calls the free function rather than this member.
    quendaris::SelectWithoutLoading(editor_, program_.state.schedule, cp932Line);
    // The selected line is shown even when the current search would hide it.
    reveal_ = true;
    ShowEditor();
}

}  // namespace quendaris
