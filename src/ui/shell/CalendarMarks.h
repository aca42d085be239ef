#pragma once
// A month calendar as the program shows one: Japanese month and weekday
// names, weeks from Sunday, Sundays and the law's holidays in red and
// Saturdays in blue (each as it reads on the palette's background, light or
// dark), a holiday's name as its day's hint, and every part named for a
// screen reader.
#include <QCalendarWidget>
#include <QDate>
#include <QString>
#include <QTextCharFormat>
#include <chrono>

namespace quendaris {

class HolidayCalendar;

QDate ToQDate(std::chrono::year_month_day day);
std::chrono::year_month_day FromQDate(QDate date);

// The day in words, with its holidays: "2026年5月5日（火） こどもの日".
QString DayInWords(std::chrono::year_month_day day, const HolidayCalendar& holidays);

// Sets the calendar up and keeps its marks as the page or the palette
// changes. `holidays` must outlive the calendar.
void SetUpCalendar(QCalendarWidget* calendar, const HolidayCalendar& holidays);

// The holidays' format of a day (red, bold, its name as the hint), for a
// caller that marks days itself and must keep a holiday's look; an empty
// format for a day that is none.
QTextCharFormat HolidayFormat(QCalendarWidget* calendar, std::chrono::year_month_day day, const HolidayCalendar& holidays);

// Marks the holidays of the shown page again (after a caller cleared the marks).
void MarkHolidays(QCalendarWidget* calendar, const HolidayCalendar& holidays);

}  // namespace quendaris
