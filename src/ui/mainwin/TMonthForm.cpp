/*
 * Builds the month window and keeps its calendar marks and the chosen day's list in step with the
 * schedule. ListingOf builds each day's listing once and caches it in listings_ by day number. It
 * reads the calendar folder's rows once per month. Refresh and Remake drop that cache.
 * StartMarking queues the shown page's unread days in pending_. MarkNext, run by the zero-interval
 * single-shot marker_, then reads and marks one day per idle turn and restarts itself until the
 * queue is empty. ShowDay reads the chosen day directly, so the list never waits for the queue.
 */
#include "ui/mainwin/TMonthForm.h"

#include <QHBoxLayout>
#include <QTextCharFormat>
#include <QVBoxLayout>

#include "core/common/Bytes.h"
#include "core/shell/CalendarPass.h"
#include "ui/setup/TSetUpForm.h"
#include "ui/shell/CalendarMarks.h"
#include "ui/shell/Colours.h"
#include "ui/shell/Geometry.h"
#include "ui/shell/Keyboard.h"
#include "ui/shell/LinesModel.h"
#include "ui/shell/Program.h"
#include "ui/shell/QtText.h"

namespace quendaris {

using namespace std::chrono;

namespace {

// Days since 1970-01-01, the epoch of sys_days, so 1970-01-02 gives 1; the key of listings_.
int DayNumber(year_month_day day) { return int(sys_days{day}.time_since_epoch().count()); }

}  // namespace

// An empty listing gives false, which disables SetUpButton and makes OpenDay do nothing.
bool HasOneOffEntry(const DayListing& listing)
{
    // A one-off entry's row keeps the stored line's own header, kind 1.
    for (const ViewRow& row : listing.rows)
        if (Column(row.head, 13) == '1') return true;
    return false;
}

TMonthForm::TMonthForm(Program& program) : QDialog(nullptr), program_(program)
{
    setObjectName(QStringLiteral("MonthForm"));
    setWindowTitle(Qu("月間の予定"));
    setWindowFlags(kDialogTitleBar | Qt::WindowMinimizeButtonHint);
    setModal(false);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(10);
    auto* left = new QVBoxLayout;
    Calendar = new QCalendarWidget(this);
    Calendar->setObjectName(QStringLiteral("Calendar"));
    Calendar->setAccessibleName(Qu("月間カレンダー"));
    SetUpCalendar(Calendar, program_.state.holidays);
    left->addWidget(Calendar, 1);
    LegendLabel = new QLabel(Qu("下線と太字：予定のある日　赤：日曜と祝日\n"
                                "PageUp・PageDown：前の月・次の月\n"
                                "Enter：その日の一回の予定を登録画面で開く"),
                             this);
    left->addWidget(LegendLabel);
    layout->addLayout(left);

    auto* right = new QVBoxLayout;
    DayLabel = new StatusLine(this);
    DayLabel->setObjectName(QStringLiteral("DayLabel"));
    DayLabel->setWordWrap(true);
    QFont bold = DayLabel->font();
    bold.setBold(true);
    DayLabel->setFont(bold);
    right->addWidget(DayLabel);
    ListLabel = new QLabel(Qu("この日の予定(&L):"), this);
    right->addWidget(ListLabel);
    model_ = MakeViewRowsModel(rows_, this);
    DayListBox = MakeLinesView(this, "DayListBox", model_, false);
    DayListBox->setAccessibleName(Qu("この日の予定"));
    DayListBox->setMinimumWidth(280);
    ListLabel->setBuddy(DayListBox);
    right->addWidget(DayListBox, 1);
    NoteLabel = new QLabel(this);
    NoteLabel->setWordWrap(true);
    NoteLabel->hide();
    right->addWidget(NoteLabel);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    SetUpButton = new QPushButton(Qu("登録画面で開く(&O)"), this);
    SetUpButton->setToolTip(Qu("この日の一回の予定を「スケジュールの登録」画面で開きます"));
    CloseButton = new QPushButton(Qu("閉じる"), this);
    // With auto-default off, neither button becomes the dialog's default just by taking focus, so
    // Enter on the calendar reaches the calendar.
    for (auto* b : {SetUpButton, CloseButton}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    right->addLayout(buttons);
    layout->addLayout(right, 1);

    // Both timers are single-shot with a zero interval: their slot runs once control is back in
    // the event loop, after the events already waiting, so painting and input come between the
    // steps.
    marker_ = new QTimer(this);
    marker_->setSingleShot(true);
    marker_->setInterval(0);
    connect(marker_, &QTimer::timeout, this, &TMonthForm::MarkNext);
    refresher_ = new QTimer(this);
    refresher_->setSingleShot(true);
    refresher_->setInterval(0);
    connect(refresher_, &QTimer::timeout, this, &TMonthForm::Remake);
    // Page turns, whether by PageUp/PageDown or by moving past a month's edge, queue the new
    // page's marks; activated is Enter or a double click on a day.
    connect(Calendar, &QCalendarWidget::selectionChanged, this, &TMonthForm::ShowDay);
    connect(Calendar, &QCalendarWidget::currentPageChanged, this, &TMonthForm::StartMarking);
    connect(Calendar, &QCalendarWidget::activated, this, [this](QDate date) { OpenDay(FromQDate(date)); });
    connect(SetUpButton, &QPushButton::clicked, this, [this] { OpenDay(ChosenDay()); });
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::close);

    PressFocusedButtonWithEnter(this);
    SetTabChain({Calendar, DayListBox, SetUpButton, CloseButton});
    StartFocusAt(this, Calendar);
    GrowToContents(this);
}

void TMonthForm::Open()
{
    // Setting the date and page can fire selectionChanged and currentPageChanged at once. Remake
    // then rebuilds everything after show(), because StartMarking starts marker_ only for a
    // visible window.
    const QDate today = ToQDate(program_.state.today.date);
    Calendar->setSelectedDate(today);
    Calendar->setCurrentPage(today.year(), today.month());
    // Only a window not yet shown is placed, so an open one stays where the user moved it.
    if (!isVisible()) PlaceWindow(this, kNoPosition, kNoPosition);
    show();
    raise();
    activateWindow();
    Remake();
}

void TMonthForm::Refresh()
{
    listings_.clear();
    calendarMonth_.reset();
    // With the queue emptied, a marker_ tick still due returns at once and marks nothing from the
    // dropped listings.
    pending_.clear();
    // A hidden window is made again when it next opens; a shown one once the
    // change is through (an edit rebuilds the main view and its undo controls).
    if (isVisible()) refresher_->start();
}

void TMonthForm::Remake()
{
    listings_.clear();
    calendarMonth_.reset();
    // Marking is queued before ShowDay. ShowDay marks the chosen day itself, so that day shows its
    // mark even before the queue reaches it.
    StartMarking();
    ShowDay();
}

year_month_day TMonthForm::ChosenDay() const { return FromQDate(Calendar->selectedDate()); }

// The returned reference stays valid until listings_ is cleared (map nodes do not move), which
// only Refresh and Remake do.
const DayListing& TMonthForm::ListingOf(year_month_day day)
{
    const int key = DayNumber(day);
    auto at = listings_.find(key);
    if (at == listings_.end()) {
        const AppState& s = program_.state;
        const year_month month = day.year() / day.month();
        // The calendar rows cover the whole month of the day asked for. For 2024-02-10 they span
        // 2024-02-01 to 2024-02-29, and are read again only when a day of another month is asked
        // for.
        if (calendarMonth_ != month) {
            calendarRows_ = CalendarRowsBetween(s, month / 1, year_month_day{month / last});
            calendarMonth_ = month;
        }
        const ViewInputs in{s.schedule, s.today, s.settings, s.builtIns, program_.clock, none_, &s.holidays, &calendarRows_};
        at = listings_.emplace(key, BuildDayListing(in, day)).first;
    }
    return at->second;
}

void TMonthForm::StartMarking()
{
    pending_.clear();
    // Only the page's own month is marked: the days of the months either side keep their holidays alone.
    Calendar->setDateTextFormat(QDate(), QTextCharFormat());
    MarkHolidays(Calendar, program_.state.holidays);
    const year_month first = year{Calendar->yearShown()} / month{unsigned(Calendar->monthShown())};
    // The loop walks the shown month day by day and stops once adding a day leaves it. In February
    // 2024, 29 + 1 gives March 1 and the loop ends. Days already read are marked now; the rest are
    // queued.
    for (year_month_day d = first / 1; d.ok() && d.month() == first.month(); d = sys_days{d} + days{1}) {
        if (listings_.count(DayNumber(d))) Mark(d, listings_[DayNumber(d)]);
        else pending_.push_back(d);
    }
    // The days are read while the window is idle, one at a time.
    if (!pending_.empty() && isVisible()) marker_->start();
}

void TMonthForm::MarkNext()
{
    // The queue may have been emptied by Refresh after this tick was started.
    if (pending_.empty()) return;
    const year_month_day day = pending_.front();
    pending_.erase(pending_.begin());
    Mark(day, ListingOf(day));
    // One day per tick, restarting while days remain, keeps a large schedule from holding the
    // window.
    if (!pending_.empty()) marker_->start();
}

void TMonthForm::Mark(year_month_day day, const DayListing& listing)
{
    // Starting from the holiday format keeps a holiday's own colour under the marks.
    QTextCharFormat format = HolidayFormat(Calendar, day, program_.state.holidays);
    if (!listing.rows.empty()) {
        format.setFontUnderline(true);
        format.setFontWeight(QFont::Bold);
        // A faint band of the highlight colour under the day, the text still in its own colour.
        const QPalette& pal = Calendar->palette();
        const QColor base = pal.color(QPalette::Base), highlight = pal.color(QPalette::Highlight);
        // Four parts base to one part highlight, per channel, with integer division. White
        // (255,255,255) with highlight (0,120,215) gives (204,228,247).
        format.setBackground(QColor((base.red() * 4 + highlight.red()) / 5, (base.green() * 4 + highlight.green()) / 5,
                                    (base.blue() * 4 + highlight.blue()) / 5));
    }
    Calendar->setDateTextFormat(ToQDate(day), format);
}

void TMonthForm::ShowDay()
{
    const year_month_day day = ChosenDay();
    const DayListing& listing = ListingOf(day);
    Mark(day, listing);
    // The model reads rows_, so the copy comes before Reset.
    rows_ = listing.rows;
    model_->Reset();
    const QString count = rows_.empty() ? Qu("予定はありません") : Qu("%1件").arg(rows_.size());
    DayLabel->Tell(DayInWords(day, program_.state.holidays) + Qu("　") + count);
    QString note;
    // The messages are joined one per line; with none, NoteLabel is hidden.
    for (const std::string& message : listing.messages) note += (note.isEmpty() ? QString() : QStringLiteral("\n")) + Qs(message);
    NoteLabel->setText(note);
    NoteLabel->setVisible(!note.isEmpty());
    SetUpButton->setEnabled(HasOneOffEntry(listing));
}

void TMonthForm::OpenDay(year_month_day day)
{
    // Checked again here, since the calendar's activated fires on any day; when SetUpForm gives
    // null, nothing opens.
    if (!HasOneOffEntry(ListingOf(day))) return;
    if (TSetUpForm* setUp = program_.SetUpForm()) setUp->ShowEntriesOn(day);
}

}  // namespace quendaris
