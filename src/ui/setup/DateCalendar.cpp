/*
 * Wraps a QCalendarWidget in a modal dialog for picking one day, with a status line that describes
 * the highlighted day in words. The caller constructs it with the holiday table, calls Open with a
 * start day and a field name, runs it modally, and then reads Chosen. Every change of selection
 * rewrites the status line through ShowDay. Accept comes from the OK button or from activating a
 * day, and reject from Cancel.
 */
#include "ui/setup/DateCalendar.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "ui/shell/CalendarMarks.h"
#include "ui/shell/Geometry.h"
#include "ui/shell/Keyboard.h"
#include "ui/shell/QtText.h"

namespace quendaris {

using namespace std::chrono;

DateCalendar::DateCalendar(const HolidayCalendar& holidays, QWidget* parent) : QDialog(parent), holidays_(holidays)
{
    setObjectName(QStringLiteral("DateCalendar"));
    setWindowFlags(kDialogTitleBar);
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(6);
    Calendar = new QCalendarWidget(this);
    Calendar->setObjectName(QStringLiteral("Calendar"));
    SetUpCalendar(Calendar, holidays);
    // A stored date has a two-digit year: 1990 to 2089.
    Calendar->setDateRange(QDate(1990, 1, 1), QDate(2089, 12, 31));
    layout->addWidget(Calendar, 1);
    DayLabel = new StatusLine(this);
    DayLabel->setObjectName(QStringLiteral("DayLabel"));
    DayLabel->setWordWrap(true);  // a day with two holidays' names
    layout->addWidget(DayLabel);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    OkButton = new QPushButton(Qu("この日にする"), this);
    CancelButton = new QPushButton(Qu("キャンセル"), this);
    for (auto* b : {OkButton, CancelButton}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);

    connect(Calendar, &QCalendarWidget::selectionChanged, this, &DateCalendar::ShowDay);
    // Enter or a double click on a day chooses it.
    connect(Calendar, &QCalendarWidget::activated, this, &QDialog::accept);
    connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    PressFocusedButtonWithEnter(this);
    SetTabChain({Calendar, OkButton, CancelButton});
    // The days themselves take the keys first: the arrows, the page keys, Enter.
    StartFocusAt(this, Calendar);
    GrowToContents(this);
}

void DateCalendar::Open(year_month_day start, const QString& field)
{
    setWindowTitle(Qu("カレンダー（%1）").arg(field));
    // Resetting the result means Chosen gives a day only when this run ends in accept.
    setResult(QDialog::Rejected);
    Calendar->setSelectedDate(ToQDate(start));
    // The page is taken from the widget's selected date rather than from start, so the month shown
    // is the one the widget actually holds.
    Calendar->setCurrentPage(Calendar->selectedDate().year(), Calendar->selectedDate().month());
    // Called directly because setSelectedDate emits nothing when the day is already selected,
    // which would leave the status line empty.
    ShowDay();
}

std::optional<year_month_day> DateCalendar::Chosen() const
{
    // Cancel, Escape or closing the window all leave the result other than Accepted, so the result
    // is nothing.
    if (result() != QDialog::Accepted) return std::nullopt;
    return FromQDate(Calendar->selectedDate());
}

void DateCalendar::ShowDay() { DayLabel->Tell(DayInWords(FromQDate(Calendar->selectedDate()), holidays_)); }

}  // namespace quendaris
