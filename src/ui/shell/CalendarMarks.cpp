/*
 * Sets up a month calendar for the program and keeps its look readable. SetUpCalendar fixes the
 * locale and week start, names Qt's inner parts for a screen reader, and adjusts the disabled text
 * and highlight colours until they read. It then paints the weekend and holiday marks. A slot on
 * page changes repaints the holidays, and a Remark filter owned by the calendar repaints
 * everything when the palette changes.
 */
#include "ui/shell/CalendarMarks.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>
#include <QSpinBox>
#include <QTextCharFormat>
#include <QToolButton>

#include "core/common/Contrast.h"
#include "core/common/Sjis.h"
#include "core/eval/Calendar.h"
#include "core/eval/EntryWords.h"
#include "core/store/Holidays.h"
#include "ui/shell/Colours.h"
#include "ui/shell/QtText.h"

namespace quendaris {

using namespace std::chrono;

namespace {

// A mark's colour as it reads on the days' background and on the weekday
// names' row above them.
QColor Marked(const QCalendarWidget* calendar, const QColor& wanted)
{
    // ReadableOn returns a colour unchanged when it already reads, so a wanted colour that suits
    // both backgrounds stays exact; the second pass starts from the first result.
    const QPalette& pal = calendar->palette();
    const QColor onDays = ReadableOn(wanted, pal.color(QPalette::Text), pal.color(QPalette::Base));
    return ReadableOn(onDays, pal.color(QPalette::Text), pal.color(QPalette::AlternateBase));
}

double Contrast(const QColor& a, const QColor& b) { return ContrastRatio({a.red(), a.green(), a.blue()}, {b.red(), b.green(), b.blue()}); }

// Qt draws the days of the months either side in the disabled text colour and
// the month and year over the highlight colour; on many desktops neither
// reads. The desktop's own colours, each moved until it does.
void ReadableParts(QCalendarWidget* calendar)
{
    QPalette pal = QApplication::palette(calendar);
    // An unchanged copy, so each group's colours are judged against the desktop's own values, not
    // ones this loop has already moved.
    const QPalette desktop = pal;
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        pal.setColor(QPalette::Disabled, QPalette::Text,
                     ReadableOn(desktop.color(QPalette::Disabled, QPalette::Text), desktop.color(group, QPalette::Text),
                                desktop.color(group, QPalette::Base)));
        QColor highlight = desktop.color(group, QPalette::Highlight);
        const QColor on = desktop.color(group, QPalette::HighlightedText);
        const bool lightText = on.lightness() > 127;
        // Light highlighted text darkens the highlight and dark text lightens it, 15% per step;
        // after ten steps the last shade is used whether or not it reached the margin.
        for (int step = 0; step < 10 && Contrast(highlight, on) < kTextContrast * 1.15; ++step)
            highlight = lightText ? highlight.darker(115) : highlight.lighter(115);
        pal.setColor(group, QPalette::Highlight, highlight);
    }
    // Setting the palette sends a PaletteChange, which Remark answers by marking again, so an
    // unchanged palette is not set.
    if (pal != calendar->palette()) calendar->setPalette(pal);
}

void MarkWeekends(QCalendarWidget* calendar)
{
    QTextCharFormat sunday;
    sunday.setForeground(Marked(calendar, kTextRed));
    calendar->setWeekdayTextFormat(Qt::Sunday, sunday);
    QTextCharFormat saturday;
    saturday.setForeground(Marked(calendar, kBlue));
    calendar->setWeekdayTextFormat(Qt::Saturday, saturday);
}

// Marks again when the palette changes: the reds that read on a light
// background do not on a dark one.
class Remark : public QObject {
public:
    Remark(QCalendarWidget* calendar, const HolidayCalendar& holidays) : QObject(calendar), calendar_(calendar), holidays_(holidays) {}
    bool eventFilter(QObject*, QEvent* e) override
    {
        // An application palette change can make ReadableParts set the calendar's palette; that
        // sends the PaletteChange handled below, which redoes the marks in the new colours.
        if (e->type() == QEvent::ApplicationPaletteChange) ReadableParts(calendar_);
        if (e->type() == QEvent::PaletteChange) {
            MarkWeekends(calendar_);
            MarkHolidays(calendar_, holidays_);
        }
        // False lets every event go on to the calendar.
        return false;
    }

private:
    QCalendarWidget* calendar_;
    // A reference only: the holidays must outlive the calendar.
    const HolidayCalendar& holidays_;
};

}  // namespace

QDate ToQDate(year_month_day day) { return QDate(int(day.year()), int(unsigned(day.month())), int(unsigned(day.day()))); }

year_month_day FromQDate(QDate date) { return year{date.year()} / month{unsigned(date.month())} / unsigned(date.day()); }

QString DayInWords(year_month_day day, const HolidayCalendar& holidays)
{
    QString words = Qs(OneOffWhen(day)) + Qu("（") + Qs(WeekdayKanji(WeekdayNumber(day))) + Qu("）");
    const auto names = holidays.On(day);
    for (size_t i = 0; i < names.size(); ++i) words += (i == 0 ? Qu(" ") : Qu("・")) + Qs(names[i]);
    return words;
}

QTextCharFormat HolidayFormat(QCalendarWidget* calendar, year_month_day day, const HolidayCalendar& holidays)
{
    QTextCharFormat format;
    const auto names = holidays.On(day);
    // An empty format has no foreground brush; MarkHolidays relies on that to skip ordinary days.
    if (names.empty()) return format;
    format.setForeground(Marked(calendar, kTextRed));
    format.setFontWeight(QFont::Bold);
    QString hint;
    for (const auto& name : names) hint += (hint.isEmpty() ? QString() : Qu("・")) + Qs(name);
    format.setToolTip(hint);
    return format;
}

void MarkHolidays(QCalendarWidget* calendar, const HolidayCalendar& holidays)
{
    // The page shows some days of the months either side, maybe of another year.
    const QDate first(calendar->yearShown(), calendar->monthShown(), 1);
    // The range runs from a week before the 1st to two weeks past the month's end, so it covers
    // the neighbouring days the grid may show. Only holidays get a format; the other days' formats
    // are left as they are.
    for (QDate d = first.addDays(-7); d <= first.addMonths(1).addDays(14); d = d.addDays(1)) {
        const QTextCharFormat format = HolidayFormat(calendar, FromQDate(d), holidays);
        if (format.hasProperty(QTextFormat::ForegroundBrush)) calendar->setDateTextFormat(d, format);
    }
}

void SetUpCalendar(QCalendarWidget* calendar, const HolidayCalendar& holidays)
{
    calendar->setLocale(QLocale(QLocale::Japanese, QLocale::Japan));
    calendar->setFirstDayOfWeek(Qt::Sunday);
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar->setHorizontalHeaderFormat(QCalendarWidget::ShortDayNames);
    calendar->setGridVisible(true);
    // The parts Qt leaves without words for a listener.
    if (calendar->accessibleName().isEmpty()) calendar->setAccessibleName(Qu("カレンダー"));
    // Qt's internal object names of the calendar's children; a name that finds no child is
    // skipped.
    const struct {
        const char* objectName;
        const char* name;
    } parts[] = {
        {"qt_calendar_prevmonth", "前の月"},     {"qt_calendar_nextmonth", "次の月"}, {"qt_calendar_monthbutton", "月を選ぶ"},
        {"qt_calendar_yearbutton", "年を選ぶ"}, {"qt_calendar_yearedit", "年"},     {"qt_calendar_calendarview", "日付"},
    };
    for (const auto& part : parts)
        if (auto* w = calendar->findChild<QWidget*>(QString::fromLatin1(part.objectName))) {
            w->setAccessibleName(Qu(part.name));
            // Only tool buttons without a hint get the name as a tooltip.
            if (qobject_cast<QToolButton*>(w) && w->toolTip().isEmpty()) w->setToolTip(Qu(part.name));
        }
    // Colours come first: Marked reads the palette that ReadableParts may have just set.
    ReadableParts(calendar);
    MarkWeekends(calendar);
    MarkHolidays(calendar, holidays);
    // Captures the holidays by reference, like Remark.
    QObject::connect(calendar, &QCalendarWidget::currentPageChanged, calendar, [calendar, &holidays] { MarkHolidays(calendar, holidays); });
    // Parented to the calendar, so it is deleted with it. It is installed last, so the palette set
    // above does not trigger a repeat marking.
    calendar->installEventFilter(new Remark(calendar, holidays));
}

}  // namespace quendaris
