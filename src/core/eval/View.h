#pragma once
// What the main window shows, built by the rules and only drawn by the window.
#include <optional>
#include <string>
#include <vector>

#include "core/common/Contrast.h"
#include "core/common/Dialogs.h"
#include "core/eval/CalendarRows.h"
#include "core/eval/Today.h"
#include "core/settings/Settings.h"
#include "core/eval/Clock.h"
#include "core/store/BuiltInEvents.h"
#include "core/store/FileLines.h"
#include "core/store/Holidays.h"
#include "core/store/ScheduleList.h"

namespace quendaris {

struct ViewRow {
    std::string head;  // 14 bytes leading back to the stored line
    std::string text;  // the displayed line
    bool operator==(const ViewRow&) const = default;
};

enum class ViewMode { Today, Week };

struct ViewResult {
    std::vector<ViewRow> rows;          // the whole list afterwards (kept rows included)
    std::vector<std::string> messages;  // CP932, to be shown in this order
    std::string heading;                // the date bar's text
    Rgb headingColour {};
    std::optional<int> picture;         // 0..5 picks a picture; nothing leaves it as it is
    std::optional<ViewMode> mode;       // which view button is disabled; nothing leaves them
    std::optional<bool> printEnabled;   // nothing leaves the print button as it is
    bool startBlink = false;            // hidden entries exist
    bool reloadPictureFiles = false;    // replace the pictures by A.bmp..F.bmp first
    // The holiday list file could not be used for the law's holidays shown
    // (CP932): the window says so once, the terminal with every view.
    std::optional<std::string> holidayNotice;
    bool operator==(const ViewResult&) const = default;
};

// Everything a view has to say, in the order it is said: the holiday notice first.
std::vector<std::string> AllMessages(const ViewResult& view);

// The stored lines a view reads: the store in its own order (the window's,
// which an edit can leave out of order until the next load), or a data
// file's lines as the file holds them, read in the order loading would give
// them. The second way sorts only the lines the view shows, so a terminal
// command over a huge file need not sort the whole of it.
class ScheduleLines {
public:
    ScheduleLines(const ScheduleList& store) : store_(&store) {}
    ScheduleLines(const FileLines& file) : file_(&file) {}
    const ScheduleList* Store() const { return store_; }
    const FileLines* File() const { return file_; }
    bool empty() const { return store_ ? store_->empty() : file_->empty(); }

private:
    const ScheduleList* store_ = nullptr;
    const FileLines* file_ = nullptr;
};

struct ViewInputs {
    ScheduleLines schedule;
    const Today& today;
    const Settings& settings;
    const BuiltInEvents& builtIns;
    const Clock& clock;
    const std::vector<ViewRow>& previous;  // what the list holds now
    const HolidayCalendar* holidays = nullptr;  // for the law's holidays; nothing: the computed days
    // The calendar folder's events the six kinds cannot hold, by day; nothing: none.
    const std::vector<CalendarRow>* calendar = nullptr;
};

// The date bar's colours under its white bold heading: a clear blue for
// today and a rose for the week, deep enough for the white to read at 4.5:1.
inline constexpr Rgb kTodayHeadingColour {0, 96, 192};
inline constexpr Rgb kWeekHeadingColour {192, 0, 96};

}  // namespace quendaris
