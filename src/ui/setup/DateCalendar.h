#pragma once
// The calendar a date field of the entry editor opens: a month to choose a
// day from, with Sundays and holidays marked, the day under the cursor read
// out in words. Arrows move, PageUp and PageDown change the month, Enter
// chooses, Escape leaves the field as it was.
#include <QCalendarWidget>
#include <QDialog>
#include <QPushButton>
#include <chrono>
#include <optional>

#include "ui/shell/Accessibility.h"

namespace quendaris {

class HolidayCalendar;

class DateCalendar : public QDialog {
    Q_OBJECT
public:
    DateCalendar(const HolidayCalendar& holidays, QWidget* parent);

    // Readies the calendar on `start` for the field named `field`, to be shown modally.
    void Open(std::chrono::year_month_day start, const QString& field);
    // Once closed: the day chosen, or nothing when the user left it.
    std::optional<std::chrono::year_month_day> Chosen() const;

    QCalendarWidget* Calendar;
    StatusLine* DayLabel;  // the day under the cursor in words, told to a screen reader
    QPushButton* OkButton;
    QPushButton* CancelButton;

private:
    void ShowDay();

    const HolidayCalendar& holidays_;
};

}  // namespace quendaris
