#pragma once
// One schedule entry as one all-day calendar event (RFC 5545), and one event
// back as an entry: the single mapping that the calendar folder, the import
// and the export share. Each kind repeats as the views show it, so a
// calendar program lists an entry on exactly the days today's view does.
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quendaris {

// What a stored entry says as an event, before it takes any written form.
struct EventFacts {
    std::string summary;               // UTF-8: the entry's text (a period's without its start)
    std::chrono::year_month_day start;  // DTSTART;VALUE=DATE: the first day it falls on
    std::chrono::year_month_day end;    // DTEND;VALUE=DATE, exclusive: the day after its last
    std::string rule;                  // RRULE, empty when it does not repeat
    int alarmDays = 0;                 // advance notice: VALARM TRIGGER:-PnD; 0 for none
    bool hidden = false;               // a hidden entry: a hint only (X-QUENDARIS-HIDDEN)
    bool operator==(const EventFacts&) const = default;
};

struct EntryAsEvent {
    std::optional<EventFacts> facts;
    std::vector<std::string> problems;  // why there are none, as the line check words them
};

// A stored line as an event whose repeats start on or after `from`. A line
// the check finds fault with has no facts, only its problems.
EntryAsEvent EventOfEntry(std::string_view line, std::chrono::year_month_day from);

// Why an event is no entry of the six kinds. The event is then never stored,
// never rewritten and never approximated: shown as it is, read-only.
enum class EventProblem {
    None,
    Unreadable,      // no iCalendar the library can read, or parts of it it could not
    NoStart,         // no start day
    TimeOfDay,       // starts or ends at a time of day
    Todo,            // a to-do, not an event
    Cancelled,       // cancelled by its organiser
    Exceptions,      // EXDATE, RDATE or a changed occurrence (RECURRENCE-ID)
    Daily,           // FREQ=DAILY (or finer)
    Interval,        // INTERVAL above 1
    CountOrUntil,    // ends after COUNT times or at UNTIL
    SeveralDays,     // several days of the week or of the month
    OtherRule,       // a rule part the six kinds have no place for
    StartNotInRule,  // DTSTART is not one of the rule's own days
    StartsLater,     // repeats only from a day after today: the kinds repeat always
    LongRepeat,      // a repeating event longer than one day
    OutOfYears,      // a date outside 1990-2089, the two-digit years of the data file
    NoText,          // an empty SUMMARY
    TextBreak,       // a line break or tab in the SUMMARY
    TextBlanks,      // blanks at the start or end of the text, which iCalendar drops
    TextUnfit,       // characters Shift-JIS lacks (listed in the detail)
    TextTooLong,     // more than 999 bytes
    TextMarker,      // the text holds "▼FROM▼", the period's own marker
    NotKept,         // our line: the event would not give back the very same line
    SeveralItems,    // more than one event in one file of the folder
};

struct EventAsEntry {
    std::string uid;
    std::string summary;           // UTF-8, as the event has it, for reports
    std::optional<std::string> line;  // CP932: the entry, when the six kinds hold the event exactly
    EventProblem problem = EventProblem::None;
    std::string detail;            // UTF-8: the characters, the rule or the day the problem is about
};

// Every event (and to-do) of an iCalendar text, each with its changed
// occurrences, as entries. `today` decides whether a repeat starts later.
// An unreadable text gives one item with the problem Unreadable.
std::vector<EventAsEntry> EntriesOfCalendar(std::string_view icsText, std::chrono::year_month_day today);

// The words for a problem (English, as the terminal's reports are), with its detail.
std::string EventProblemText(EventProblem problem, std::string_view detail = {});
// The same in Japanese (UTF-8), for the window.
std::string EventProblemTextJa(EventProblem problem, std::string_view detail = {});

// A whole calendar file holding the one event of an entry, as the calendar
// folder keeps it. With `existing` (the file's text as it is) its event is
// updated in place: the properties this program writes are replaced, every
// other property and component (added by another program) is kept.
std::string EventFileText(const EventFacts& facts, std::string_view uid, std::chrono::sys_seconds stamp,
                          std::optional<std::string_view> existing = std::nullopt);

// Whether a stored line may go into the calendar folder: it must pass the
// line check and come back from its own event as the very same bytes. The
// reasons (English) when it may not.
std::vector<std::string> FolderProblems(std::string_view line, std::chrono::year_month_day from);

// An entry's own text: a period's stops before the blank that leads its start marker.
std::string_view EntryText(std::string_view line);

}  // namespace quendaris
