/*
 * Turns an iCalendar text into display rows for the days from `from` to `to`. CalendarRowsOf
 * parses the text and groups its events and to-dos by UID into a master and its RECURRENCE-ID
 * overrides, keeping the order in which UIDs first appear. An Expander takes each group. It emits
 * the master's RRULE and RDATE occurrences minus EXDATEs and overridden instants, and shows each
 * override once. Rows converts each start to the machine's local clock and adds one row for each
 * day it covers within range. The rows are then sorted by day and time.
 */
#include "core/calendar/ReadOnlyEvents.h"

#include <libical/ical.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <map>
#include <memory>
#include <set>

#include "core/calendar/ForeignText.h"
#include "core/calendar/IcalParts.h"

namespace quendaris {

using namespace std::chrono;

namespace {

// No rule repeats more often than this within the years a view can show.
constexpr int kMaxOccurrences = 200000;

// A time in the zone its TZID names (the file's own VTIMEZONE first, then
// the system's zone database); floating times and dates stay as they are.
icaltimetype InZone(icaltimetype t, icalproperty* p, icalcomponent* root)
{
    // Only a floating time whose property has a TZID parameter is looked up. Dates, UTC times and
    // times that already carry a zone are returned as they are.
    if (t.is_date || icaltime_is_utc(t) || t.zone) return t;
    icalparameter* tzid = p ? icalproperty_get_first_parameter(p, ICAL_TZID_PARAMETER) : nullptr;
    if (!tzid) return t;
    const char* id = icalparameter_get_tzid(tzid);
    // The calendar's own VTIMEZONE is tried first, then the library's built-in zones by name and
    // by TZID form. If none is found, the time stays floating.
    icaltimezone* zone = id && root ? icalcomponent_get_timezone(root, id) : nullptr;
    if (!zone && id) zone = icaltimezone_get_builtin_timezone(id);
    if (!zone && id) zone = icaltimezone_get_builtin_timezone_from_tzid(id);
    if (zone) t = icaltime_set_timezone(&t, zone);
    return t;
}

std::optional<year_month_day> Day(int y, int m, int d)
{
    // ok() rejects impossible days such as February 30, so the caller drops that occurrence.
    const year_month_day day{year{y}, month{unsigned(m)}, std::chrono::day{unsigned(d)}};
    return day.ok() ? std::optional(day) : std::nullopt;
}

struct LocalStart {
    year_month_day day;
    std::string time;  // "HH:MM", empty for a date
};

// Where a start falls on this machine's clock.
std::optional<LocalStart> Local(icaltimetype t)
{
    if (t.is_date) {
        auto d = Day(t.year, t.month, t.day);
        if (!d) return std::nullopt;
        return LocalStart{*d, {}};
    }
    int y = t.year, mo = t.month, d = t.day, h = t.hour, mi = t.minute;
    // UTC and zoned times go through epoch seconds to localtime_r, so the shown day can differ
    // from the written one. For example, 23:30 UTC is 08:30 the next day at UTC+9. Floating times
    // are taken as written.
    if (icaltime_is_utc(t) || t.zone) {
        const time_t when = icaltime_as_timet_with_zone(t, t.zone ? t.zone : icaltimezone_get_utc_timezone());
        std::tm tm{};
        if (!localtime_r(&when, &tm)) return std::nullopt;
        y = tm.tm_year + 1900, mo = tm.tm_mon + 1, d = tm.tm_mday, h = tm.tm_hour, mi = tm.tm_min;
    }
    auto day = Day(y, mo, d);
    if (!day) return std::nullopt;
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02d:%02d", h, mi);
    return LocalStart{*day, buf};
}

// The same occurrence, whatever form an EXDATE or RECURRENCE-ID names it in.
std::string Key(icaltimetype t)
{
    // Dates give "YYYYMMDD". Zoned and UTC times give "@" plus epoch seconds, so one instant named
    // in two zones matches. Floating times give their written fields.
    char buf[32];
    if (t.is_date) {
        std::snprintf(buf, sizeof buf, "%04d%02d%02d", t.year, t.month, t.day);
        return buf;
    }
    if (icaltime_is_utc(t) || t.zone) {
        std::snprintf(buf, sizeof buf, "@%lld", (long long)icaltime_as_timet_with_zone(t, t.zone ? t.zone : icaltimezone_get_utc_timezone()));
        return buf;
    }
    std::snprintf(buf, sizeof buf, "%04d%02d%02dT%02d%02d%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
    return buf;
}

// Ignores the time and zone, so a date-valued exclusion or override can match an occurrence by its
// calendar date.
std::string DayKey(icaltimetype t)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d%02d%02d", t.year, t.month, t.day);
    return buf;
}

class Expander {
public:
    Expander(icalcomponent* root, year_month_day from, year_month_day to, std::vector<CalendarRow>& rows)
        : root_(root), from_(from), to_(to), rows_(rows) {}

    // One item: the event or to-do itself and the occurrences changed elsewhere.
    void Item(icalcomponent* master, const std::vector<icalcomponent*>& changed)
    {
        std::set<std::string> replaced;
        for (icalcomponent* c : changed) {
            icalproperty* p = icalcomponent_get_first_property(c, ICAL_RECURRENCEID_PROPERTY);
            const icaltimetype id = InZone(icalproperty_get_recurrenceid(p), p, root_);
            replaced.insert(Key(id));
            // The day form as well lets a timed RECURRENCE-ID remove an all-day occurrence on that
            // date, because an all-day occurrence's Key is the same string.
            replaced.insert(DayKey(id));
            // A cancelled override still suppresses its occurrence but adds no row.
            if (icalcomponent_get_status(c) != ICAL_STATUS_CANCELLED) Once(c);
        }
        // When there is no master or it is cancelled, only the overrides handled above are shown.
        if (!master || icalcomponent_get_status(master) == ICAL_STATUS_CANCELLED) return;
        icalproperty* startProperty = StartProperty(master);
        if (!startProperty) return;
        const icaltimetype start = InZone(StartOf(master, startProperty), startProperty, root_);
        const int length = LengthSeconds(master, start);
        std::set<std::string> excluded = replaced;
        for (icalproperty* p = icalcomponent_get_first_property(master, ICAL_EXDATE_PROPERTY); p;
             p = icalcomponent_get_next_property(master, ICAL_EXDATE_PROPERTY)) {
            const icaltimetype ex = InZone(icalproperty_get_exdate(p), p, root_);
            // A date EXDATE against a timed start is stored under "day:", so it removes every
            // occurrence on that date. Otherwise only the exact instant is removed.
            excluded.insert(ex.is_date && !start.is_date ? "day:" + DayKey(ex) : Key(ex));
        }
        const auto emit = [&](icaltimetype t) {
            if (excluded.count(Key(t)) || excluded.count("day:" + DayKey(t))) return;
            Rows(master, t, length);
        };

        icalproperty* rule = icalcomponent_get_first_property(master, ICAL_RRULE_PROPERTY);
        if (!rule) {
            emit(start);
        } else {
            icalrecur_iterator* it = icalrecur_iterator_new(icalproperty_get_rrule(rule), start);
            // Occurrences come in ascending order from the start, and earlier ones are walked
            // through and dropped in Rows. The loop ends at a null time, at kMaxOccurrences, or
            // once the local day passes to plus one day. An occurrence whose local day is invalid
            // does not stop the loop.
            for (int n = 0; it && n < kMaxOccurrences; ++n) {
                icaltimetype t = icalrecur_iterator_next(it);
                if (icaltime_is_null_time(t)) break;
                // Gives each occurrence the start's zone, so Key and Local convert it the same way
                // as the start.
                if (start.zone) t = icaltime_set_timezone(&t, start.zone);
                const auto local = Local(t);
                if (local && sys_days{local->day} > sys_days{to_} + days{1}) break;
                emit(t);
            }
            if (it) icalrecur_iterator_free(it);
        }
        for (icalproperty* p = icalcomponent_get_first_property(master, ICAL_RDATE_PROPERTY); p;
             p = icalcomponent_get_next_property(master, ICAL_RDATE_PROPERTY)) {
            const icaldatetimeperiodtype r = icalproperty_get_rdate(p);
            // An RDATE whose time part is null is skipped. RDATEs are not checked against RRULE
            // occurrences, so one that coincides with an RRULE occurrence yields a second row.
            if (!icaltime_is_null_time(r.time)) emit(InZone(r.time, p, root_));
        }
    }

private:
    static icalproperty* StartProperty(icalcomponent* c)
    {
        if (icalproperty* p = icalcomponent_get_first_property(c, ICAL_DTSTART_PROPERTY)) return p;
        // A to-do without DTSTART is placed at its DUE.
        return icalcomponent_isa(c) == ICAL_VTODO_COMPONENT ? icalcomponent_get_first_property(c, ICAL_DUE_PROPERTY) : nullptr;
    }
    static icaltimetype StartOf(icalcomponent*, icalproperty* p)
    {
        return icalproperty_isa(p) == ICAL_DUE_PROPERTY ? icalproperty_get_due(p) : icalproperty_get_dtstart(p);
    }

    // How long each occurrence lasts, from DTEND or DURATION.
    int LengthSeconds(icalcomponent* c, icaltimetype start) const
    {
        // To-dos have no length, so each of their occurrences takes one row.
        if (icalcomponent_isa(c) != ICAL_VEVENT_COMPONENT) return 0;
        if (icalproperty* p = icalcomponent_get_first_property(c, ICAL_DTEND_PROPERTY)) {
            const icaltimetype end = InZone(icalproperty_get_dtend(p), p, root_);
            // For two dates this is whole days in seconds. For example, a start on the 1st and an
            // end on the 3rd give 172800, which is two days covered. A date mixed with a time
            // gives 0.
            if (start.is_date && end.is_date) return int(icaltime_as_timet(end) - icaltime_as_timet(start));
            if (!start.is_date && !end.is_date) {
                const time_t a = icaltime_as_timet_with_zone(start, start.zone ? start.zone : icaltimezone_get_utc_timezone());
                const time_t b = icaltime_as_timet_with_zone(end, end.zone ? end.zone : icaltimezone_get_utc_timezone());
                return int(std::max<time_t>(0, b - a));
            }
            return 0;
        }
        if (icalproperty* p = icalcomponent_get_first_property(c, ICAL_DURATION_PROPERTY))
            return std::max(0, icaldurationtype_as_int(icalproperty_get_duration(p)));
        return 0;
    }

    void Once(icalcomponent* c)
    {
        icalproperty* p = StartProperty(c);
        if (!p) return;
        // An override is shown as a single occurrence; its own RRULE, EXDATE and RDATE are not
        // read.
        const icaltimetype start = InZone(StartOf(c, p), p, root_);
        Rows(c, start, LengthSeconds(c, start));
    }

    // An all-day occurrence is shown on every day it covers, a timed one on the day it starts.
    void Rows(icalcomponent* c, icaltimetype start, int lengthSeconds)
    {
        const auto local = Local(start);
        if (!local) return;
        const char* summary = icalcomponent_get_summary(c);
        // A missing summary shows as an empty text. Characters with no CP932 form are shown as the
        // geta mark.
        const std::string text = ShownCalendarText(summary ? summary : "");
        // A timed occurrence takes one row whatever its length. An all-day one takes its length in
        // whole days, at least one: 172800 seconds give two rows.
        const int daysCovered = start.is_date ? std::max(1, lengthSeconds / 86400) : 1;
        for (int k = 0; k < daysCovered; ++k) {
            const year_month_day d{sys_days{local->day} + days{k}};
            if (sys_days{d} < sys_days{from_}) continue;
            if (sys_days{d} > sys_days{to_}) break;
            rows_.push_back({d, local->time, text});
        }
    }

    icalcomponent* root_;
    year_month_day from_, to_;
    std::vector<CalendarRow>& rows_;
};

}  // namespace

std::vector<CalendarRow> CalendarRowsOf(std::string_view icsText, year_month_day from, year_month_day to)
{
    std::vector<CalendarRow> rows;
    // libical errors are made non-fatal, so bad input yields a null or partial tree instead of
    // stopping the program.
    icalerror_set_errors_are_fatal(0);
    // The parser takes a NUL-terminated string, which a string_view does not guarantee.
    const std::string copy(icsText);
    Component root(icalparser_parse_string(copy.c_str()));
    if (!root) return rows;
    std::vector<icalcomponent*> items;
    CollectItems(root.get(), items);
    // Only a VCALENDAR root can hold VTIMEZONEs. For a bare component InZone skips that lookup.
    icalcomponent* calendar = icalcomponent_isa(root.get()) == ICAL_VCALENDAR_COMPONENT ? root.get() : nullptr;
    std::map<std::string, std::pair<icalcomponent*, std::vector<icalcomponent*>>> byUid;
    std::vector<std::string> order;
    for (icalcomponent* c : items) {
        const char* uid = icalcomponent_get_uid(c);
        // An item without a UID gets a key of its own from the current count, so it is never
        // grouped with another.
        const std::string key = uid ? uid : "\x01" + std::to_string(order.size());
        auto [it, added] = byUid.try_emplace(key);
        if (added) order.push_back(key);
        // The first component without RECURRENCE-ID becomes the master; later ones with the same
        // UID are ignored.
        if (icalcomponent_get_first_property(c, ICAL_RECURRENCEID_PROPERTY))
            it->second.second.push_back(c);
        else if (!it->second.first)
            it->second.first = c;
    }
    Expander expander(calendar, from, to, rows);
    for (const std::string& key : order) expander.Item(byUid[key].first, byUid[key].second);
    // A date's empty time sorts before any "HH:MM" on the same day. The stable sort keeps the
    // file's order for equal keys.
    std::stable_sort(rows.begin(), rows.end(), [](const CalendarRow& a, const CalendarRow& b) {
        if (a.day != b.day) return sys_days{a.day} < sys_days{b.day};
        return a.time < b.time;
    });
    return rows;
}

}  // namespace quendaris
