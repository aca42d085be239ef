#pragma once
// The month overview: a month calendar marking each day that has something
// to show, the law's holidays in their own colour, and the lines of the
// chosen day as today's view would list them on that day, less its advance
// notices (the calendar folder's read-only events included). Shown without
// blocking any window, so the day still changes at midnight while it is
// open; the days are read one at a time while the window is idle, so a
// large schedule never holds it up.
#include <QCalendarWidget>
#include <QDialog>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTimer>
#include <chrono>
#include <map>
#include <optional>
#include <vector>

#include "core/eval/TodayView.h"
#include "ui/shell/Accessibility.h"

namespace quendaris {

class Program;
class LinesModel;

class TMonthForm : public QDialog {
    Q_OBJECT
public:
    explicit TMonthForm(Program& program);

    // Opens on the current month with today chosen.
    void Open();
    // The schedule, the settings or the day changed: the marks and the
    // chosen day's lines are made again.
    void Refresh();

    // What the window lists for a day, read now when it was not yet.
    const DayListing& ListingOf(std::chrono::year_month_day day);
    // Whether every day of the page shown is marked.
    bool Marked() const { return pending_.empty(); }

    // Enter (or a double click) on a day, or SetUpButton: the setup window
    // on the day's one-off entries, when it has some.
    void OpenDay(std::chrono::year_month_day day);
    std::chrono::year_month_day ChosenDay() const;

    QCalendarWidget* Calendar;
    StatusLine* DayLabel;   // the chosen day in words and how many lines it has, told to a screen reader
    QLabel* ListLabel;
    QListView* DayListBox;  // the chosen day's lines
    QLabel* NoteLabel;      // what the lines' maker has to say (a schedule that cannot be read)
    QLabel* LegendLabel;
    QPushButton* SetUpButton;
    QPushButton* CloseButton;

private:
    void Remake();  // every mark and the chosen day's lines made afresh
    void ShowDay();
    void StartMarking();
    void MarkNext();
    void Mark(std::chrono::year_month_day day, const DayListing& listing);

    Program& program_;
    std::map<int, DayListing> listings_;  // by the day's number since 1970
    // The calendar folder's read-only events of one month, read once for the
    // month whose days are being listed.
    std::optional<std::chrono::year_month> calendarMonth_;
    std::vector<CalendarRow> calendarRows_;
    std::vector<std::chrono::year_month_day> pending_;  // days of the page still to mark
    QTimer* marker_;
    QTimer* refresher_;
    std::vector<ViewRow> rows_;  // the chosen day's, as the list shows them
    LinesModel* model_ = nullptr;
    const std::vector<ViewRow> none_;
};

// Whether a day's lines hold a one-off entry of the schedule.
bool HasOneOffEntry(const DayListing& listing);

}  // namespace quendaris
