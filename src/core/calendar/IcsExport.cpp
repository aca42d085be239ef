/*
 * Builds one VCALENDAR text from schedule lines. Each line that passes LineProblems and that
 * EventOfEntry can turn into facts becomes one VEVENT with UID, DTSTAMP, DTSTART, an optional
 * DTEND and RRULE, SUMMARY and an optional VALARM. A line failing either check goes into leftOut
 * under its 1-based number instead. Every property goes through Property, so each content line is
 * folded by FoldIcsLine, and the summary is escaped by IcsText first.
 */
#include "core/calendar/IcsExport.h"

#include <cstdio>
#include <map>

#include "core/calendar/EntryEvent.h"
#include "core/eval/LineCheck.h"
#include "core/store/ScheduleLine.h"

namespace quendaris {

using namespace std::chrono;

namespace {

std::string IcsDate(year_month_day d)
{
    char buf[16];
    // Writes the date in the basic form YYYYMMDD that DATE values take, with the year padded to at
    // least four digits.
    std::snprintf(buf, sizeof buf, "%04d%02u%02u", int(d.year()), unsigned(d.month()), unsigned(d.day()));
    return buf;
}

std::string IcsStamp(sys_seconds t)
{
    // Flooring to days splits the instant into its date and its time of day. Because sys_seconds
    // counts UTC, the stamp carries the "Z" suffix.
    const sys_days day = floor<days>(t);
    const hh_mm_ss time{t - day};
    char buf[32];
    std::snprintf(buf, sizeof buf, "%sT%02d%02d%02dZ", IcsDate(year_month_day{day}).c_str(), int(time.hours().count()),
                  int(time.minutes().count()), int(time.seconds().count()));
    return buf;
}

// FNV-1a over the line's bytes: the same line always gets the same UID, in
// every export, so a calendar that imports the file again updates, not doubles.
std::string LineHash(std::string_view line)
{
    unsigned long long h = 0xcbf29ce484222325ULL;
    for (unsigned char c : line) {
        h ^= c;
        h *= 0x100000001b3ULL;
    }
    char buf[24];
    // Always 16 zero-padded hex digits, so every UID hash has the same length.
    std::snprintf(buf, sizeof buf, "%016llx", h);
    return buf;
}

void Property(std::string& out, std::string_view name, std::string_view value)
{
    // Name and value are joined with a colon before folding. A TEXT value must already be escaped
    // by the caller.
    out += FoldIcsLine(std::string(name) + ":" + std::string(value));
}

}  // namespace

std::string IcsText(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    for (char c : utf8) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case ';': out += "\\;"; break;
        case ',': out += "\\,"; break;
        case '\n': out += "\\n"; break;
        case '\t': out += c; break;
        // Only bytes below 0x20 and 0x7F are blanked; bytes of multi-byte UTF-8 characters pass
        // through unchanged.
        default: out += (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) ? ' ' : c;
        }
    }
    return out;
}

std::string FoldIcsLine(std::string_view utf8)
{
    std::string out;
    size_t limit = 75;  // a continuation's leading blank counts too
    while (utf8.size() > limit) {
        size_t cut = limit;
        while (cut > 0 && (static_cast<unsigned char>(utf8[cut]) & 0xC0) == 0x80) --cut;
        out.append(utf8.substr(0, cut));
        out += "\r\n ";
        utf8.remove_prefix(cut);
        limit = 74;
    }
    out.append(utf8);
    out += "\r\n";
    return out;
}

IcsCalendar ExportIcs(const std::vector<std::string>& lines, const IcsOptions& options)
{
    IcsCalendar result;
    std::string& out = result.text;
    out += "BEGIN:VCALENDAR\r\n"
           "VERSION:2.0\r\n"
           "PRODID:-//QUENDARIS32//quendaris-cli//JA\r\n"
           "CALSCALE:GREGORIAN\r\n";
    const std::string stamp = IcsStamp(options.stamp);
    std::map<std::string_view, int> copies;  // identical lines each need a UID of their own

    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        auto problems = LineProblems(line);
        if (!problems.empty()) {
            result.leftOut.push_back({i + 1, std::move(problems)});
            continue;
        }
        // Counts only lines that passed the check. The first copy of a line gets the plain hash,
        // and the second gets "-2".
        const int copy = ++copies[line];
        // Hidden lines are counted before being skipped. Identical lines are hidden alike, so the
        // UID numbering is the same with or without withHidden.
        if (ScheduleLine::IsHidden(line) && !options.withHidden) continue;
        EntryAsEvent event = EventOfEntry(line, options.from);
        if (!event.facts) {
            result.leftOut.push_back({i + 1, std::move(event.problems)});
            continue;
        }
        const EventFacts& facts = *event.facts;
        const std::string summary = IcsText(facts.summary);

        out += "BEGIN:VEVENT\r\n";
        Property(out, "UID", LineHash(line) + (copy > 1 ? "-" + std::to_string(copy) : "") + "@quendaris32");
        Property(out, "DTSTAMP", stamp);
        Property(out, "DTSTART;VALUE=DATE", IcsDate(facts.start));
        // A date without an end lasts that one day; a period ends the day after its last.
        if (sys_days{facts.end} - sys_days{facts.start} != days{1}) Property(out, "DTEND;VALUE=DATE", IcsDate(facts.end));
        if (!facts.rule.empty()) Property(out, "RRULE", facts.rule);
        Property(out, "SUMMARY", summary);
        // A lead of zero writes no alarm. A lead of 3 gives TRIGGER "-P3D", three days before the
        // start.
        if (const int lead = facts.alarmDays) {
            out += "BEGIN:VALARM\r\n"
                   "ACTION:DISPLAY\r\n";
            Property(out, "DESCRIPTION", summary);
            Property(out, "TRIGGER", "-P" + std::to_string(lead) + "D");
            out += "END:VALARM\r\n";
        }
        out += "END:VEVENT\r\n";
    }
    out += "END:VCALENDAR\r\n";
    return result;
}

}  // namespace quendaris
