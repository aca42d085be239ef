/*
 * Converts between schedule lines and iCalendar events through libical, in both directions.
 * EntriesOfCalendar parses a file, collects its VEVENT and VTODO items, groups them by UID and has
 * EntryOfEvent map each group to one line or to an EventProblem with a detail. EventOfEntry turns
 * a line into EventFacts through EntryRecurrence, and EventFileText writes those facts either as a
 * new calendar or spliced into an existing file, keeping that file's other lines byte for byte.
 * FolderProblems chains both directions and accepts a line only when it comes back unchanged.
 * Every parse goes through Parse, which first makes the library's errors non-fatal.
 */
#include "core/calendar/EntryEvent.h"

#include <libical/ical.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <memory>

#include "core/calendar/ForeignText.h"
#include "core/calendar/IcalParts.h"
#include "core/common/Bytes.h"
#include "core/common/Sjis.h"
#include "core/eval/Calendar.h"
#include "core/eval/LineCheck.h"
#include "core/eval/Recurrence.h"
#include "core/store/ScheduleLine.h"

namespace quendaris {

using namespace std::chrono;

namespace {

// Compared with the length after conversion to Shift-JIS (CP932), not with the UTF-8 length of
// SUMMARY.
constexpr size_t kMaxTextBytes = 999;  // the views show no more of a text
// PutFacts writes this property with the value "TRUE" for a hidden entry, and EntryOfEvent reads
// it back as the "*" after the date key. IsOurProperty counts it among the lines an update
// replaces.
constexpr const char* kHiddenProperty = "X-QUENDARIS-HIDDEN";
// Only written into calendars that EventFileText builds anew; an updated file keeps the PRODID it
// already had.
constexpr const char* kProductId = "-//QUENDARIS32//quendaris//JA";

// Today's view announces one-off, yearly and monthly entries and periods only.
int AlarmDays(std::string_view line)
{
    // Only kinds 1, 2, 3 and 6 carry a notice, so a weekly or nth-weekday line exports no alarm
    // whatever its header says. For example, lead "05" on kind 3 gives 5, while any lead outside 1
    // to 20 gives 0.
    const std::string_view kind = ScheduleLine::KindDigit(line);
    if (kind != "1" && kind != "2" && kind != "3" && kind != "6") return 0;
    auto n = ReadNumber(ScheduleLine::LeadDays(line));
    return n && *n >= 1 && *n <= 20 ? *n : 0;
}

// A library that stops the process at a malformed input would take the
// schedule with it: its errors are only reported, never fatal.
void QuietLibrary()
{
    // A function-local static is initialised once per process, even when threads race to get here,
    // so the setting is made before the first parse and never again.
    static const bool once = [] {
        icalerror_set_errors_are_fatal(0);
        return true;
    }();
    (void)once;
}

// The library needs a NUL-terminated string, and a string_view need not end in one, so the text is
// copied first.
Component Parse(std::string_view text)
{
    QuietLibrary();
    const std::string copy(text);
    return Component(icalparser_parse_string(copy.c_str()));
}

// The _r variant returns a buffer the caller must free. A null result becomes an empty string
// rather than an exception.
std::string Serialise(icalcomponent* c)
{
    char* text = icalcomponent_as_ical_string_r(c);
    std::string out = text ? text : "";
    free(text);
    return out;
}

// Starts from the library's null date, so the value stays date-only with no time of day. The
// fields are then set from the calendar date.
icaltimetype DateValue(year_month_day d)
{
    icaltimetype t = icaltime_null_date();
    t.year = int(d.year());
    t.month = int(unsigned(d.month()));
    t.day = int(unsigned(d.day()));
    return t;
}

// A null or invalid time gives nothing. So does a date the library accepts but std::chrono does
// not, such as day 31 of a 30-day month, because ok() rejects it.
std::optional<year_month_day> DayOf(icaltimetype t)
{
    if (icaltime_is_null_time(t) || !icaltime_is_valid_time(t)) return std::nullopt;
    const year_month_day d{year{t.year}, month{unsigned(t.month)}, day{unsigned(t.day)}};
    if (!d.ok()) return std::nullopt;
    return d;
}

// The values of a BY* list of the library's rule, up to its end mark.
template <size_t N>
std::vector<short> Values(const short (&list)[N])
{
    // The library's BY* arrays have a fixed size and end early at ICAL_RECURRENCE_ARRAY_MAX. An
    // empty result therefore means the rule has no such part.
    std::vector<short> out;
    for (size_t i = 0; i < N && list[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i) out.push_back(list[i]);
    return out;
}

size_t CountProperties(icalcomponent* c, icalproperty_kind kind)
{
    // Used to tell one RRULE from several; the library's own getter would read only the first.
    size_t n = 0;
    for (icalproperty* p = icalcomponent_get_first_property(c, kind); p; p = icalcomponent_get_next_property(c, kind)) ++n;
    return n;
}

// Whether the library had to drop a part of a component that the mapping
// reads. An empty DESCRIPTION or LOCATION (as some exports write them) is
// dropped with an error too, but says nothing of the entry.
bool HasLibraryErrors(icalcomponent* c)
{
    // The name is the word before " property" in the error text. "No value for DESCRIPTION
    // property." is therefore ignored, while an RRULE error counts. Text without " property"
    // yields an empty name, which is not in the list and so counts as an error.
    static const std::string_view kHarmless[] = {"DESCRIPTION", "LOCATION", "COMMENT", "CATEGORIES", "URL", "ATTACH", "CONTACT",
                                                 "ORGANIZER", "ATTENDEE", "CLASS", "TRANSP", "PRIORITY", "SEQUENCE", "CREATED",
                                                 "LAST-MODIFIED", "DTSTAMP", "GEO", "RESOURCES", "RELATED-TO", "REQUEST-STATUS", "X"};
    for (icalproperty* p = icalcomponent_get_first_property(c, ICAL_XLICERROR_PROPERTY); p;
         p = icalcomponent_get_next_property(c, ICAL_XLICERROR_PROPERTY)) {
        // "No value for DESCRIPTION property. ..." / "Can't parse ... in RRULE property. ..."
        const std::string_view text = icalproperty_get_xlicerror(p) ? icalproperty_get_xlicerror(p) : "";
        const size_t end = text.find(" property");
        const size_t start = end == std::string_view::npos ? end : text.rfind(' ', end - 1);
        const std::string_view name = start == std::string_view::npos ? std::string_view{} : text.substr(start + 1, end - start - 1);
        if (std::find(std::begin(kHarmless), std::end(kHarmless), name) == std::end(kHarmless)) return true;
    }
    // Also searches nested components, so an error inside a VALARM makes the whole event
    // unreadable.
    for (icalcomponent* sub = icalcomponent_get_first_component(c, ICAL_ANY_COMPONENT); sub;
         sub = icalcomponent_get_next_component(c, ICAL_ANY_COMPONENT))
        if (HasLibraryErrors(sub)) return true;
    return false;
}

// Returns the first X property with that name. A property without a value gives an empty string,
// and no such property gives nothing.
std::optional<std::string> XValue(icalcomponent* c, const char* name)
{
    for (icalproperty* p = icalcomponent_get_first_property(c, ICAL_X_PROPERTY); p;
         p = icalcomponent_get_next_property(c, ICAL_X_PROPERTY)) {
        const char* x = icalproperty_get_x_name(p);
        if (x && std::string_view(x) == name) {
            const char* v = icalproperty_get_x(p);
            return v ? v : "";
        }
    }
    return std::nullopt;
}

// An alarm a whole number of days (1 to 20) before the start: an advance
// notice the six kinds hold. Any duration form counts: -P3D, -PT72H, -P1W.
std::optional<int> NoticeDays(icalcomponent* alarm)
{
    // Only a trigger relative to the start qualifies. RELATED=END and absolute trigger times are
    // refused.
    icalproperty* p = icalcomponent_get_first_property(alarm, ICAL_TRIGGER_PROPERTY);
    if (!p) return std::nullopt;
    if (icalparameter* related = icalproperty_get_first_parameter(p, ICAL_RELATED_PARAMETER))
        if (icalparameter_get_related(related) == ICAL_RELATED_END) return std::nullopt;
    const icaltriggertype trigger = icalproperty_get_trigger(p);
    if (!icaltime_is_null_time(trigger.time)) return std::nullopt;  // an absolute time
    // The duration in seconds must be negative and a whole number of days. For example, -PT72H is
    // -259200, which gives 3, and -P1W gives 7. -PT36H and any positive trigger give nothing.
    const int seconds = icaldurationtype_as_int(trigger.duration);
    if (seconds >= 0 || seconds % 86400 != 0) return std::nullopt;
    const int days = -seconds / 86400;
    if (days < 1 || days > 20) return std::nullopt;
    return days;
}

std::string TwoDigits(int n)
{
    // Callers pass small non-negative numbers such as a year's last two digits, a month, a day or
    // a lead of at most 20.
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02d", n);
    return buf;
}

// "YY/MM/DD" of a day of 1990-2089; nothing outside the two-digit years.
std::optional<std::string> StoredDate(year_month_day d)
{
    // For example, 2024-05-08 gives "24/05/08", while 1989-12-31 and 2090-01-01 give nothing, so
    // the two-digit year never has to mean two centuries.
    const int y = int(d.year());
    if (y < 1990 || y > 2089) return std::nullopt;
    return TwoDigits(y % 100) + "/" + TwoDigits(int(unsigned(d.month()))) + "/" + TwoDigits(int(unsigned(d.day())));
}

// A problem of None means the step accepted the event. The detail is appended by EventProblemText
// when it is not empty.
struct Verdict {
    EventProblem problem = EventProblem::None;
    std::string detail;
};

Verdict Refuse(EventProblem problem, std::string detail = {}) { return {problem, std::move(detail)}; }

// The entry's text from the event's SUMMARY, or why there is none.
Verdict TextOf(const char* summary, std::string& cp932)
{
    // Control bytes are checked on the UTF-8 text before conversion. The order of the checks
    // chooses the reported problem: invalid UTF-8, then characters Shift-JIS lacks, then length,
    // then the period marker. cp932 is written only when every check passes.
    const std::string_view text = summary ? summary : "";
    if (text.empty()) return Refuse(EventProblem::NoText);
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7F) return Refuse(EventProblem::TextBreak);
    const ForeignText converted = FromCalendarText(text);
    if (converted.invalid) return Refuse(EventProblem::Unreadable, "SUMMARY is no valid UTF-8");
    if (!converted.cp932) return Refuse(EventProblem::TextUnfit, converted.unfit);
    if (converted.cp932->size() > kMaxTextBytes) return Refuse(EventProblem::TextTooLong, std::to_string(converted.cp932->size()));
    // The marker is searched on character boundaries, so a byte pair inside a two-byte character
    // cannot match it by accident.
    if (FindOnBoundary(*converted.cp932, Sj("▼FROM▼")) != std::string::npos) return Refuse(EventProblem::TextMarker);
    cp932 = *converted.cp932;
    return {};
}

// The date key and kind of a repeating event, from its rule and its start.
Verdict RepeatKey(const icalrecurrencetype& r, year_month_day start, std::string& key, char& kind)
{
    // Checked in this order, so a daily rule is reported as Daily even if it also has COUNT or
    // BYHOUR.
    if (r.freq == ICAL_DAILY_RECURRENCE) return Refuse(EventProblem::Daily);
    if (r.freq != ICAL_WEEKLY_RECURRENCE && r.freq != ICAL_MONTHLY_RECURRENCE && r.freq != ICAL_YEARLY_RECURRENCE)
        return Refuse(EventProblem::Daily);  // hourly and finer repeat within a day
    if (r.interval > 1) return Refuse(EventProblem::Interval);
    // Any COUNT or UNTIL is refused, because the stored kinds repeat without end.
    if (r.count > 0 || !icaltime_is_null_time(r.until)) return Refuse(EventProblem::CountOrUntil);
    // Parts no stored kind can express are refused whatever the frequency: RSCALE, and BY-lists of
    // seconds, minutes, hours, year days and week numbers.
    if (r.rscale || !Values(r.by_second).empty() || !Values(r.by_minute).empty() || !Values(r.by_hour).empty() ||
        !Values(r.by_year_day).empty() || !Values(r.by_week_no).empty())
        return Refuse(EventProblem::OtherRule);

    const auto byDay = Values(r.by_day);
    const auto byMonthDay = Values(r.by_month_day);
    const auto byMonth = Values(r.by_month);
    const auto bySetPos = Values(r.by_set_pos);
    const unsigned startDay = unsigned(start.day());
    const int startWeekday = WeekdayNumber(start);  // 1 = Sunday, as the library counts too
    const std::string weekdayDigit(1, char('0' + startWeekday));

    // Yearly gives kind 2 keyed by the start's month and day. A single BYMONTH or BYMONTHDAY is
    // allowed only when it names the start itself. For example, a start of 2024-05-08 gives
    // "@@/05/08".
    if (r.freq == ICAL_YEARLY_RECURRENCE) {
        if (!byDay.empty() || !bySetPos.empty() || byMonth.size() > 1 || byMonthDay.size() > 1) return Refuse(EventProblem::OtherRule);
        if ((byMonth.size() == 1 && byMonth[0] != int(unsigned(start.month()))) ||
            (byMonthDay.size() == 1 && byMonthDay[0] != int(startDay)))
            return Refuse(EventProblem::StartNotInRule);
        kind = '2';
        key = "@@/" + TwoDigits(int(unsigned(start.month()))) + "/" + TwoDigits(int(startDay));
        return {};
    }
    // From here on the rule is weekly or monthly, and neither may restrict months.
    if (!byMonth.empty()) return Refuse(EventProblem::OtherRule);
    // Weekly gives kind 4 keyed by the start's weekday. A start on Wednesday 2024-05-08 is weekday
    // 4 (Sunday is 1), which gives "@@/@@/W4". A BYDAY must name that same weekday, without a
    // position.
    if (r.freq == ICAL_WEEKLY_RECURRENCE) {
        if (!byMonthDay.empty() || !bySetPos.empty()) return Refuse(EventProblem::OtherRule);
        if (byDay.size() > 1) return Refuse(EventProblem::SeveralDays);
        if (byDay.size() == 1) {
            if (icalrecurrencetype_day_position(byDay[0]) != 0) return Refuse(EventProblem::OtherRule);
            if (int(icalrecurrencetype_day_day_of_week(byDay[0])) != startWeekday) return Refuse(EventProblem::StartNotInRule);
        }
        kind = '4';
        key = "@@/@@/W" + weekdayDigit;
        return {};
    }
    // Monthly: on a day of the month, or on the n-th or last of a weekday.
    if (byDay.empty()) {
        // A monthly rule on a day of the month gives kind 3, for example "@@/@@/08". Negative days
        // counted from the month's end, such as -1, are refused.
        if (!bySetPos.empty()) return Refuse(EventProblem::OtherRule);
        if (byMonthDay.size() > 1) return Refuse(EventProblem::SeveralDays);
        if (byMonthDay.size() == 1 && byMonthDay[0] < 1) return Refuse(EventProblem::OtherRule);
        if (byMonthDay.size() == 1 && byMonthDay[0] != int(startDay)) return Refuse(EventProblem::StartNotInRule);
        kind = '3';
        key = "@@/@@/" + TwoDigits(int(startDay));
        return {};
    }
    if (byDay.size() > 1) return Refuse(EventProblem::SeveralDays);
    if (!byMonthDay.empty() || bySetPos.size() > 1) return Refuse(EventProblem::OtherRule);
    // The position comes from the BYDAY prefix, or from BYSETPOS when BYDAY has none. It must be 1
    // to 5, or -1 for the last such weekday.
    int position = icalrecurrencetype_day_position(byDay[0]);
    if (!bySetPos.empty()) {
        // BYDAY=FR;BYSETPOS=-1 names the same days as BYDAY=-1FR.
        if (position != 0) return Refuse(EventProblem::OtherRule);
        position = bySetPos[0];
    }
    if (position == 0) return Refuse(EventProblem::SeveralDays);  // every Friday of the month
    if (position < -1 || position > 5) return Refuse(EventProblem::OtherRule);
    if (int(icalrecurrencetype_day_day_of_week(byDay[0])) != startWeekday) return Refuse(EventProblem::StartNotInRule);
    const WeekdayTags tags = ComputeWeekdayTags(start);
    // Position 1 gives "A", up to 5 giving "E", and -1 gives "F", each followed by the weekday
    // digit. BYDAY=2WE from 2024-05-08 gives "B4", which must be one of the two tags
    // ComputeWeekdayTags gives for the start.
    const std::string tag = position == -1 ? "F" + weekdayDigit : std::string(1, char('A' + position - 1)) + weekdayDigit;
    if (tag != tags.nth && tag != tags.last) return Refuse(EventProblem::StartNotInRule);
    kind = '5';
    key = "@@/@@/" + tag;
    return {};
}

// One event (with the occurrences another program changed) as an entry.
EventAsEntry EntryOfEvent(icalcomponent* ev, size_t changedOccurrences, year_month_day today)
{
    EventAsEntry out;
    if (const char* uid = icalcomponent_get_uid(ev)) out.uid = uid;
    if (const char* s = icalcomponent_get_summary(ev)) out.summary = s;
    const auto refuse = [&](Verdict v) {
        out.problem = v.problem;
        out.detail = std::move(v.detail);
        return out;
    };
    if (icalcomponent_isa(ev) == ICAL_VTODO_COMPONENT) return refuse(Refuse(EventProblem::Todo));
    if (HasLibraryErrors(ev)) return refuse(Refuse(EventProblem::Unreadable));
    if (icalcomponent_get_status(ev) == ICAL_STATUS_CANCELLED) return refuse(Refuse(EventProblem::Cancelled));

    icalproperty* startProperty = icalcomponent_get_first_property(ev, ICAL_DTSTART_PROPERTY);
    if (!startProperty) return refuse(Refuse(EventProblem::NoStart));
    const icaltimetype startTime = icalproperty_get_dtstart(startProperty);
    // Only all-day events (DATE values) are taken. A timed DTSTART or DTEND, or a duration that is
    // not whole days, is refused as TimeOfDay.
    if (!startTime.is_date) return refuse(Refuse(EventProblem::TimeOfDay));
    const auto start = DayOf(startTime);
    if (!start) return refuse(Refuse(EventProblem::NoStart));

    // The end, exclusive: DTEND, or the start and a DURATION of whole days, or the next day.
    year_month_day end{sys_days{*start} + days{1}};
    if (icalproperty* p = icalcomponent_get_first_property(ev, ICAL_DTEND_PROPERTY)) {
        const icaltimetype t = icalproperty_get_dtend(p);
        if (!t.is_date) return refuse(Refuse(EventProblem::TimeOfDay));
        const auto d = DayOf(t);
        if (!d) return refuse(Refuse(EventProblem::Unreadable, "DTEND"));
        // A DTEND on or before the start leaves the default one-day end. A zero or negative
        // whole-day DURATION does the same, by the seconds > 0 test.
        if (*d > *start) end = *d;  // an end on the start day itself means that one day
    } else if (icalproperty* p = icalcomponent_get_first_property(ev, ICAL_DURATION_PROPERTY)) {
        const int seconds = icaldurationtype_as_int(icalproperty_get_duration(p));
        if (seconds % 86400 != 0) return refuse(Refuse(EventProblem::TimeOfDay));
        if (seconds > 0) end = year_month_day{sys_days{*start} + days{seconds / 86400}};
    }

    // The counted occurrences come from other components that share the UID. Together with RDATE,
    // EXDATE or EXRULE on the event itself, they would change single days that a stored line
    // cannot express.
    if (changedOccurrences > 0 || icalcomponent_get_first_property(ev, ICAL_RECURRENCEID_PROPERTY) ||
        icalcomponent_get_first_property(ev, ICAL_RDATE_PROPERTY) || icalcomponent_get_first_property(ev, ICAL_EXDATE_PROPERTY) ||
        icalcomponent_get_first_property(ev, ICAL_EXRULE_PROPERTY))
        return refuse(Refuse(EventProblem::Exceptions));

    std::string text;
    if (Verdict v = TextOf(icalcomponent_get_summary(ev), text); v.problem != EventProblem::None) return refuse(std::move(v));

    // The largest whole-day notice among the event's alarms is taken. It is 0 when there is no
    // alarm or none qualifies.
    int lead = 0;
    for (icalcomponent* a = icalcomponent_get_first_component(ev, ICAL_VALARM_COMPONENT); a;
         a = icalcomponent_get_next_component(ev, ICAL_VALARM_COMPONENT))
        lead = std::max(lead, NoticeDays(a).value_or(0));

    // More than one RRULE is reported as SeveralDays.
    const size_t rules = CountProperties(ev, ICAL_RRULE_PROPERTY);
    if (rules > 1) return refuse(Refuse(EventProblem::SeveralDays));
    std::string line;
    if (rules == 0) {
        // The end is exclusive, so the last day is the day before it. A one-day event becomes kind
        // 1 under its date. A longer one becomes kind 6, stored under its last day with the first
        // day after StartMarker. For example, 2024-05-08 to a DTEND of 2024-05-11 gives "24/05/10
        // 00 6 text" followed by the marker and "24/05/08".
        const year_month_day last{sys_days{end} - days{1}};
        const auto first = StoredDate(*start);
        const auto final = StoredDate(last);
        if (!first || !final) return refuse(Refuse(EventProblem::OutOfYears, DateText(!first ? *start : last)));
        if (last == *start)
            line = *first + " " + TwoDigits(lead) + " 1 " + text;
        else
            line = *final + " " + TwoDigits(lead) + " 6 " + text + StartMarker() + *first;
    } else {
        // A repeating event must last exactly one day, because the repeating kinds have no length.
        if (sys_days{end} - sys_days{*start} != days{1}) return refuse(Refuse(EventProblem::LongRepeat));
        const icalrecurrencetype r = icalproperty_get_rrule(icalcomponent_get_first_property(ev, ICAL_RRULE_PROPERTY));
        std::string key;
        char kind = '0';
        if (Verdict v = RepeatKey(r, *start, key, kind); v.problem != EventProblem::None) {
            // When the verdict brings no detail, the rule as the library writes it becomes the
            // detail. The _r buffer must be freed.
            if (char* rule = icalrecurrencetype_as_string_r(const_cast<icalrecurrencetype*>(&r))) {
                if (v.detail.empty()) v.detail = rule;
                free(rule);
            }
            return refuse(std::move(v));
        }
        const bool hidden = XValue(ev, kHiddenProperty).value_or("") == "TRUE";
        // Kinds 2 and 3 keep the notice. Weekly and nth-weekday lines carry 00, which matches
        // AlarmDays in the other direction.
        const int notice = kind == '2' || kind == '3' ? lead : 0;
        line = key + (hidden ? "*" : " ") + TwoDigits(notice) + " " + kind + " " + text;
        // The six kinds repeat from always: a rule that begins later would
        // be shown on days it does not fall on.
        const auto first = EntryRecurrence(line, today);
        // EntryRecurrence gives the first day the line falls on as of today. When that day is
        // before DTSTART, the line would show days the event does not have. For example, a weekly
        // rule starting next month would be shown this week too.
        if (first && sys_days{first->first} < sys_days{*start}) return refuse(Refuse(EventProblem::StartsLater, DateText(*start)));
    }
    // The built line must still pass the same line checks as a hand-written line. Otherwise the
    // event is refused as OtherRule.
    if (!LineProblems(line).empty()) return refuse(Refuse(EventProblem::OtherRule));
    out.line = std::move(line);
    return out;
}

void RemoveAll(icalcomponent* c, icalproperty_kind kind)
{
    // Always takes the first remaining property, so the loop needs no iterator across removals.
    while (icalproperty* p = icalcomponent_get_first_property(c, kind)) {
        icalcomponent_remove_property(c, p);
        icalproperty_free(p);
    }
}

void RemoveX(icalcomponent* c, const char* name)
{
    // The next X property is fetched before the current one may be removed, so the walk does not
    // rest on a freed property.
    for (icalproperty* p = icalcomponent_get_first_property(c, ICAL_X_PROPERTY); p;) {
        icalproperty* next = icalcomponent_get_next_property(c, ICAL_X_PROPERTY);
        const char* x = icalproperty_get_x_name(p);
        if (x && std::string_view(x) == name) {
            icalcomponent_remove_property(c, p);
            icalproperty_free(p);
        }
        p = next;
    }
}

// Puts the entry's properties into an event, after taking out the ones it had.
void PutFacts(icalcomponent* ev, const EventFacts& facts, std::chrono::sys_seconds stamp)
{
    // Every property this program owns is removed first, so a re-export replaces values instead of
    // adding second copies. Foreign properties such as UID, DESCRIPTION or LOCATION stay.
    for (icalproperty_kind kind : {ICAL_DTSTAMP_PROPERTY, ICAL_DTSTART_PROPERTY, ICAL_DTEND_PROPERTY, ICAL_DURATION_PROPERTY,
                                   ICAL_RRULE_PROPERTY, ICAL_SUMMARY_PROPERTY})
        RemoveAll(ev, kind);
    RemoveX(ev, kHiddenProperty);
    // The advance notices this program reads are its own; other alarms stay.
    for (icalcomponent* a = icalcomponent_get_first_component(ev, ICAL_VALARM_COMPONENT); a;) {
        icalcomponent* next = icalcomponent_get_next_component(ev, ICAL_VALARM_COMPONENT);
        if (NoticeDays(a)) {
            icalcomponent_remove_component(ev, a);
            icalcomponent_free(a);
        }
        a = next;
    }

    // DTSTAMP is the given stamp expressed in UTC.
    icalcomponent_add_property(ev, icalproperty_new_dtstamp(icaltime_from_timet_with_zone(
                                       time_t(stamp.time_since_epoch().count()), 0, icaltimezone_get_utc_timezone())));
    icalcomponent_add_property(ev, icalproperty_new_dtstart(DateValue(facts.start)));
    icalcomponent_add_property(ev, icalproperty_new_dtend(DateValue(facts.end)));
    // The rule text from EntryRecurrence is parsed by the library, so it is written out in the
    // library's own form.
    if (!facts.rule.empty()) icalcomponent_add_property(ev, icalproperty_new_rrule(icalrecurrencetype_from_string(facts.rule.c_str())));
    icalcomponent_add_property(ev, icalproperty_new_summary(facts.summary.c_str()));
    if (facts.hidden) {
        icalproperty* x = icalproperty_new_x("TRUE");
        icalproperty_set_x_name(x, kHiddenProperty);
        icalcomponent_add_property(ev, x);
    }
    // The alarm is a DISPLAY alarm whose description is the summary and whose trigger is minus
    // that many days. It is exactly the form NoticeDays recognises on reading.
    if (facts.alarmDays > 0) {
        icalcomponent* alarm = icalcomponent_new(ICAL_VALARM_COMPONENT);
        icalcomponent_add_property(alarm, icalproperty_new_action(ICAL_ACTION_DISPLAY));
        icalcomponent_add_property(alarm, icalproperty_new_description(facts.summary.c_str()));
        icaltriggertype trigger{};
        trigger.time = icaltime_null_time();
        trigger.duration = icaldurationtype_null_duration();
        trigger.duration.is_neg = 1;
        trigger.duration.days = unsigned(facts.alarmDays);
        icalcomponent_add_property(alarm, icalproperty_new_trigger(trigger));
        icalcomponent_add_component(ev, alarm);
    }
}

// The content lines of a text, each with the physical lines it was folded
// into, exactly as they were.
struct ContentLine {
    // For example, "SUMMARY:ab" followed by the continuation " c" gives a logical line of
    // "SUMMARY:abc", while physical keeps both pieces.
    std::string logical;   // unfolded
    std::string physical;  // as written, CR LF after each piece
};

std::vector<ContentLine> ContentLines(std::string_view text)
{
    std::vector<ContentLine> out;
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view piece = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // One CR before each LF is dropped. Physical always re-adds CR LF, so a file with bare LF
        // line ends is written back with CR LF.
        if (!piece.empty() && piece.back() == '\r') piece.remove_suffix(1);
        if (!out.empty() && !piece.empty() && (piece[0] == ' ' || piece[0] == '\t')) {
            out.back().logical.append(piece.substr(1));
        } else {
            // Blank lines are dropped. A continuation with no earlier line to join starts a
            // content line of its own.
            if (piece.empty()) continue;
            out.push_back({std::string(piece), {}});
        }
        out.back().physical.append(piece).append("\r\n");
    }
    return out;
}

// A content line's name, in capitals: what stands before its first ";" or ":".
std::string NameOf(std::string_view logical)
{
    // For example, "dtstart;VALUE=DATE:20240508" gives "DTSTART"; a line with neither separator is
    // wholly the name.
    std::string name(logical.substr(0, logical.find_first_of(";:")));
    for (char& c : name) c = char(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

bool IsOurProperty(const std::string& name)
{
    // These are the properties PutFacts rewrites. Advance-notice VALARMs are replaced separately,
    // inside UpdatedFileText.
    return name == "DTSTAMP" || name == "DTSTART" || name == "DTEND" || name == "DURATION" || name == "RRULE" || name == "SUMMARY" ||
           name == kHiddenProperty;
}

// The event of a file another program may have touched, with this entry's
// properties in place of the ones it had and every other line kept as it
// was, byte for byte (a library writing the whole file anew would drop or
// reshape what it does not know). Nothing when the text is no calendar
// with an event.
std::optional<std::string> UpdatedFileText(std::string_view existing, const EventFacts& facts, sys_seconds stamp)
{
    // When the text is not a clean calendar containing an event, the result is nothing.
    // EventFileText then writes a new file instead.
    Component parsed = Parse(existing);
    if (!parsed || icalcomponent_isa(parsed.get()) != ICAL_VCALENDAR_COMPONENT || HasLibraryErrors(parsed.get()) ||
        !icalcomponent_get_first_component(parsed.get(), ICAL_VEVENT_COMPONENT))
        return std::nullopt;

    // This entry's properties as the library writes them, folded and escaped.
    Component fresh(icalcomponent_new(ICAL_VEVENT_COMPONENT));
    PutFacts(fresh.get(), facts, stamp);
    std::string ours;
    for (const ContentLine& l : ContentLines(Serialise(fresh.get())))
        if (l.logical != "BEGIN:VEVENT" && l.logical != "END:VEVENT") ours += l.physical;

    std::string out;
    // The stack holds the upper-cased BEGIN values. Size 2 means directly inside the top-level
    // component, where the event to edit sits.
    std::vector<std::string> open;  // the components the walk is in
    bool inEvent = false, done = false;
    std::string alarm;              // a VALARM of the event, held until its end is seen
    for (const ContentLine& l : ContentLines(existing)) {
        const std::string name = NameOf(l.logical);
        const std::string value = l.logical.substr(std::min(l.logical.size(), l.logical.find(':') + 1));
        std::string upper = value;
        for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
        if (name == "BEGIN") open.push_back(upper);
        // Both flags are taken before a BEGIN:VEVENT sets inEvent, so that BEGIN line is written
        // as it was. A BEGIN:VALARM has already been pushed, so it counts as inside the alarm.
        const bool eventLevel = inEvent && open.size() == 2;
        const bool inAlarm = inEvent && open.size() == 3 && open.back() == "VALARM";
        // The done flag ensures only the first top-level VEVENT is edited. Later events are copied
        // unchanged.
        if (name == "BEGIN" && upper == "VEVENT" && open.size() == 2 && !done) inEvent = true;
        if (inAlarm) {
            alarm += l.physical;
            // The alarm is held whole until its END and then parsed on its own. It is dropped only
            // when it is one of this program's notices, because PutFacts has put the current
            // notice into ours. The END is popped here, since the line never reaches the pop
            // below.
            if (name == "END") {
                // The advance notices this program reads are its own; other alarms stay.
                Component a = Parse(alarm);
                if (!a || !NoticeDays(a.get())) out += alarm;
                alarm.clear();
                open.pop_back();
            }
            continue;
        }
        // The new lines go just before the event's END. Its own old copies were skipped on the
        // way, so each appears once.
        if (eventLevel && name == "END" && upper == "VEVENT") {
            out += ours;
            inEvent = false;
            done = true;
        } else if (eventLevel && IsOurProperty(name)) {
            continue;
        }
        out += l.physical;
        if (name == "END" && !open.empty()) open.pop_back();
    }
    return out;
}

}  // namespace

// Recurses only through VCALENDAR and XROOT, the root the library returns for several concatenated
// calendars. Events and to-dos are taken without looking inside, and other components such as
// VTIMEZONE are skipped.
void CollectItems(icalcomponent* c, std::vector<icalcomponent*>& items)
{
    const icalcomponent_kind kind = icalcomponent_isa(c);
    if (kind == ICAL_VEVENT_COMPONENT || kind == ICAL_VTODO_COMPONENT) {
        items.push_back(c);
        return;
    }
    if (kind != ICAL_VCALENDAR_COMPONENT && kind != ICAL_XROOT_COMPONENT) return;
    for (icalcomponent* sub = icalcomponent_get_first_component(c, ICAL_ANY_COMPONENT); sub;
         sub = icalcomponent_get_next_component(c, ICAL_ANY_COMPONENT))
        CollectItems(sub, items);
}

// For kind 6, the text lies between the header and StartMarker. A missing marker, or one that
// starts within the header, gives an empty text.
std::string_view EntryText(std::string_view line)
{
    if (ScheduleLine::KindDigit(line) != "6") return ScheduleLine::Body(line);
    const size_t marker = FindOnBoundary(line, StartMarker());
    if (marker == std::string_view::npos || marker < kHeaderLength) return {};
    return line.substr(kHeaderLength, marker - kHeaderLength);
}

// A line the checks reject is returned with their problems and no facts. A line with no occurrence
// from `from` on gets "no day to export". The end written is the last day plus one, as iCalendar
// wants it exclusive.
EntryAsEvent EventOfEntry(std::string_view line, year_month_day from)
{
    EntryAsEvent out;
    out.problems = LineProblems(line);
    if (!out.problems.empty()) return out;
    auto recurrence = EntryRecurrence(line, from);
    if (!recurrence) {
        out.problems.push_back("no day to export");
        return out;
    }
    EventFacts facts;
    facts.summary = ToUtf8(EntryText(line));
    facts.start = recurrence->first;
    facts.end = year_month_day{sys_days{recurrence->last} + days{1}};
    facts.rule = recurrence->rule;
    facts.alarmDays = AlarmDays(line);
    facts.hidden = ScheduleLine::IsHidden(line);
    out.facts = std::move(facts);
    return out;
}

// Nothing parsed, or no items alongside library errors, gives a single Unreadable result. A clean
// file without events gives an empty list.
std::vector<EventAsEntry> EntriesOfCalendar(std::string_view icsText, year_month_day today)
{
    std::vector<EventAsEntry> result;
    Component root = Parse(icsText);
    std::vector<icalcomponent*> items;
    if (root) CollectItems(root.get(), items);
    if (!root || (items.empty() && HasLibraryErrors(root.get()))) {
        EventAsEntry bad;
        bad.problem = EventProblem::Unreadable;
        result.push_back(std::move(bad));
        return result;
    }
    // An event and the occurrences another program changed share one UID.
    struct Group {
        icalcomponent* master = nullptr;  // the event itself
        icalcomponent* any = nullptr;     // its first component, when only changed occurrences came
        size_t masters = 0;
        size_t changed = 0;
    };
    std::map<std::string, Group> groups;
    std::vector<std::string> order;
    for (icalcomponent* c : items) {
        const char* uid = icalcomponent_get_uid(c);
        // An item without a UID gets a key from its position, so two such items never join one
        // group.
        const std::string key = uid ? uid : "\x01" + std::to_string(order.size());  // no UID: an item of its own
        auto [it, added] = groups.try_emplace(key);
        if (added) order.push_back(key);
        Group& g = it->second;
        if (!g.any) g.any = c;
        if (icalcomponent_get_first_property(c, ICAL_RECURRENCEID_PROPERTY)) {
            ++g.changed;
        } else {
            ++g.masters;
            if (!g.master) g.master = c;
        }
    }
    for (const std::string& key : order) {
        const Group& g = groups[key];
        // A group with only changed occurrences is judged through its first item with a count
        // above zero, so it comes out as Exceptions.
        EventAsEntry item = EntryOfEvent(g.master ? g.master : g.any, g.changed, today);
        // With more than one master, the first is still judged for its UID and summary, but its
        // line is dropped and the problem becomes SeveralItems.
        if (g.masters > 1) {
            item.line.reset();
            item.problem = EventProblem::SeveralItems;
        }
        result.push_back(std::move(item));
    }
    return result;
}

// When the existing text can be updated, `uid` is not used, because the file keeps its own UID
// line. Otherwise a new calendar is built with VERSION 2.0, the PRODID and one event with this
// UID, and anything the old text held is lost.
std::string EventFileText(const EventFacts& facts, std::string_view uid, sys_seconds stamp, std::optional<std::string_view> existing)
{
    if (existing)
        if (auto updated = UpdatedFileText(*existing, facts, stamp)) return *updated;
    Component root(icalcomponent_new(ICAL_VCALENDAR_COMPONENT));
    icalcomponent_add_property(root.get(), icalproperty_new_version("2.0"));
    icalcomponent_add_property(root.get(), icalproperty_new_prodid(kProductId));
    icalcomponent* ev = icalcomponent_new(ICAL_VEVENT_COMPONENT);
    icalcomponent_add_property(ev, icalproperty_new_uid(std::string(uid).c_str()));
    icalcomponent_add_component(root.get(), ev);
    PutFacts(ev, facts, stamp);
    return Serialise(root.get());
}

// Exports the line, reads the written file back and requires the very same line. The placeholder
// UID "q" and a zero stamp only fill the file. For example, a weekly line with a lead of 05 would
// come back with 00, which is reported as NotKept with the returned line as detail.
std::vector<std::string> FolderProblems(std::string_view line, year_month_day from)
{
    EntryAsEvent event = EventOfEntry(line, from);
    if (!event.facts) return event.problems;
    const std::string& summary = event.facts->summary;
    // iCalendar readers drop the blanks at the ends of a text.
    if (!summary.empty() && (summary.front() == ' ' || summary.back() == ' '))
        return {EventProblemText(EventProblem::TextBlanks)};
    const auto back = EntriesOfCalendar(EventFileText(*event.facts, "q", sys_seconds{}), from);
    if (back.size() != 1) return {EventProblemText(EventProblem::NotKept)};
    if (back[0].problem != EventProblem::None) return {EventProblemText(back[0].problem, back[0].detail)};
    if (back[0].line != line) return {EventProblemText(EventProblem::NotKept, ToUtf8(back[0].line.value_or("")))};
    return {};
}

// The detail, when there is one, follows after ": ". A value outside the enumeration falls through
// the switch to an empty text.
std::string EventProblemText(EventProblem problem, std::string_view detail)
{
    const auto with = [&](std::string text) {
        if (!detail.empty()) text += ": " + std::string(detail);
        return text;
    };
    switch (problem) {
    case EventProblem::None: return {};
    case EventProblem::Unreadable: return with("not readable as iCalendar");
    case EventProblem::NoStart: return with("no start day");
    case EventProblem::TimeOfDay: return with("has a time of day");
    case EventProblem::Todo: return with("a to-do, not an event");
    case EventProblem::Cancelled: return with("cancelled");
    case EventProblem::Exceptions: return with("has exceptions or changed occurrences (EXDATE, RDATE, RECURRENCE-ID)");
    case EventProblem::Daily: return with("repeats daily or more often");
    case EventProblem::Interval: return with("repeats with an INTERVAL above 1");
    case EventProblem::CountOrUntil: return with("repeats only so often or until a day (COUNT, UNTIL)");
    case EventProblem::SeveralDays: return with("repeats on several days");
    case EventProblem::OtherRule: return with("a repeat rule the six kinds cannot hold");
    case EventProblem::StartNotInRule: return with("its start is not a day of its rule");
    case EventProblem::StartsLater: return with("repeats only from a later day");
    case EventProblem::LongRepeat: return with("repeats and lasts more than one day");
    case EventProblem::OutOfYears: return with("a date outside 1990-2089");
    case EventProblem::NoText: return with("no text");
    case EventProblem::TextBreak: return with("a line break or tab in the text");
    case EventProblem::TextBlanks: return with("the text starts or ends with a blank, which calendars drop");
    case EventProblem::TextUnfit: return with("characters Shift-JIS lacks");
    case EventProblem::TextTooLong: return with("the text is longer than 999 bytes");
    case EventProblem::TextMarker: return with("the text holds the period marker ▼FROM▼");
    case EventProblem::NotKept: return with("would not come back the same from its event");
    case EventProblem::SeveralItems: return with("more than one event in one file");
    }
    return {};
}

// The same problems in Japanese, with the detail in full-width parentheses instead of after a
// colon.
std::string EventProblemTextJa(EventProblem problem, std::string_view detail)
{
    const auto with = [&](std::string text) {
        if (!detail.empty()) text += "（" + std::string(detail) + "）";
        return text;
    };
    switch (problem) {
    case EventProblem::None: return {};
    case EventProblem::Unreadable: return with("iCalendar として読めません");
    case EventProblem::NoStart: return with("開始日がありません");
    case EventProblem::TimeOfDay: return with("時刻があります");
    case EventProblem::Todo: return with("予定ではなく ToDo です");
    case EventProblem::Cancelled: return with("取り消された予定です");
    case EventProblem::Exceptions: return with("例外の日か変更された回があります");
    case EventProblem::Daily: return with("毎日（またはもっと頻繁に）繰り返します");
    case EventProblem::Interval: return with("間隔を空けて繰り返します");
    case EventProblem::CountOrUntil: return with("回数か終わりの日が決まっています");
    case EventProblem::SeveralDays: return with("複数の日に繰り返します");
    case EventProblem::OtherRule: return with("六つの形式にない繰り返しです");
    case EventProblem::StartNotInRule: return with("開始日が繰り返しの日ではありません");
    case EventProblem::StartsLater: return with("後の日から始まる繰り返しです");
    case EventProblem::LongRepeat: return with("二日以上続く予定の繰り返しです");
    case EventProblem::OutOfYears: return with("1990～2089年の外の日付です");
    case EventProblem::NoText: return with("内容がありません");
    case EventProblem::TextBreak: return with("内容に改行かタブがあります");
    case EventProblem::TextBlanks: return with("内容の前後に空白があります");
    case EventProblem::TextUnfit: return with("Shift-JIS にない文字があります");
    case EventProblem::TextTooLong: return with("内容が999バイトを超えています");
    case EventProblem::TextMarker: return with("内容に▼FROM▼があります");
    case EventProblem::NotKept: return with("予定に戻すと同じ行になりません");
    case EventProblem::SeveralItems: return with("一つのファイルに複数の予定があります");
    }
    return {};
}

}  // namespace quendaris
