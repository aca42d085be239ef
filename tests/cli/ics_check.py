#!/usr/bin/python3
"""Reads an iCalendar file as a calendar program would and says what it found.

    ics_check.py FILE DAYS FROM..TO...

Checks the raw form (UTF-8, CR LF, lines folded at 75 bytes) and that Debian's
icalendar parser takes every event with the properties a calendar needs.
Prints one line per event (SUMMARY|DTSTART|DTEND|RRULE|alarm) and writes to
DAYS every day within the ranges FROM..TO (YYYY-MM-DD) an event falls on, expanded by
dateutil's RRULE engine, as "YYYY/MM/DD SUMMARY", sorted. Faults go to stderr
and make the exit status 1.
"""
import datetime
import sys

import icalendar
from dateutil import rrule


def main(path, days_path, *ranges):
    faults = []
    raw = open(path, "rb").read()
    try:
        raw.decode("utf-8")
    except UnicodeDecodeError as e:
        faults.append("not UTF-8: %s" % e)
    if not raw.endswith(b"\r\n"):
        faults.append("the last line has no CR LF")
    for n, line in enumerate(raw.split(b"\r\n")[:-1], 1):
        if b"\n" in line or b"\r" in line:
            faults.append("line %d: a line end other than CR LF" % n)
        if len(line) > 75:
            faults.append("line %d: %d bytes, longer than 75" % (n, len(line)))

    cal = icalendar.Calendar.from_ical(raw)
    if str(cal.get("VERSION")) != "2.0" or not cal.get("PRODID"):
        faults.append("VERSION 2.0 and PRODID are required")
    ranges = [tuple(datetime.date.fromisoformat(d) for d in r.split("..")) for r in ranges]
    uids = set()
    days = []
    for ev in cal.walk("VEVENT"):
        summary = str(ev.get("SUMMARY", ""))
        uid = str(ev.get("UID", ""))
        if not uid or uid in uids:
            faults.append("%s: missing or repeated UID %r" % (summary, uid))
        uids.add(uid)
        stamp = ev.get("DTSTAMP")
        if stamp is None or not isinstance(stamp.dt, datetime.datetime) or stamp.dt.utcoffset() != datetime.timedelta(0):
            faults.append("%s: DTSTAMP must be a UTC time" % summary)
        start = ev.decoded("DTSTART")
        if isinstance(start, datetime.datetime):
            faults.append("%s: DTSTART is not an all-day date" % summary)
            continue
        end = ev.decoded("DTEND") if "DTEND" in ev else start + datetime.timedelta(days=1)
        rule = ev.get("RRULE")
        alarms = []
        for alarm in ev.walk("VALARM"):
            if str(alarm.get("ACTION")) != "DISPLAY" or "DESCRIPTION" not in alarm:
                faults.append("%s: a display alarm needs a DESCRIPTION" % summary)
            alarms.append(alarm.get("TRIGGER").to_ical().decode())
        print("|".join([summary, start.isoformat(), end.isoformat() if "DTEND" in ev else "",
                        rule.to_ical().decode() if rule else "", ",".join(alarms)]))

        if rule and end - start != datetime.timedelta(days=1):
            faults.append("%s: a repeating entry lasts one day" % summary)
        for first, last in ranges:
            if rule:
                midnight = datetime.time()
                dates = [d.date() for d in rrule.rrulestr(
                    rule.to_ical().decode(), dtstart=datetime.datetime.combine(start, midnight)).between(
                        datetime.datetime.combine(first, midnight), datetime.datetime.combine(last, midnight), inc=True)]
            else:
                dates = [start + datetime.timedelta(days=i) for i in range((end - start).days)]
            days += ["%s %s" % (d.strftime("%Y/%m/%d"), summary) for d in dates if first <= d <= last]

    with open(days_path, "w", encoding="utf-8") as out:
        out.writelines(line + "\n" for line in sorted(days))
    for f in faults:
        print(f, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    sys.exit(main(*sys.argv[1:]))
