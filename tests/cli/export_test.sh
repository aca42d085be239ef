#!/usr/bin/env bash
# export-ics: the schedule as an iCalendar file. What it writes is read back
# by Debian's icalendar parser, its repeating rules are expanded by dateutil
# and compared day by day with what today's view and the week view list, and
# calcurse must import it without a complaint.
#
#   export_test.sh /path/to/quendaris-cli
set -u
. "$(dirname "$0")/lib.sh" "$@"
CHECK="/usr/bin/python3 $(cd "$(dirname "$0")" && pwd)/ics_check.py"

# Each text starts with its kind, so the comparison can pick the week view's kinds.
D=$WORK/kinds
dat "$D" \
    '23/12/24 00 1 1過ぎた予定' \
    '24/02/29 03 1 1閏日の歯医者' \
    '25/01/01 00 1 1元日の予定' \
    '@@/02/29 05 2 2閏日' \
    '@@/01/02 00 2 2初売り' \
    '@@/12/31 00 2 2大晦日' \
    '@@/01/20 00 2 2今年はもう過ぎた日' \
    '@@/@@/31 00 3 3三十一日' \
    '@@/@@/29 00 3 3二十九日' \
    '@@/@@/01 10 3 3月初' \
    '@@/@@/W1 00 4 4日曜' \
    '@@/@@/W7 00 4 4土曜' \
    '@@/@@/W4 00 4 4水曜日は図書館へ本を返しに行き、ついでに新しい本を三冊借りてくること' \
    '@@/@@/W2*00 4 4隠れた月曜' \
    '@@/@@/A2 00 5 5第一月曜' \
    '@@/@@/D6 00 5 5第四金曜' \
    '@@/@@/E5 00 5 5第五木曜' \
    '@@/@@/F6 00 5 5最終金曜' \
    '24/02/05 00 6 6始まっていた期間 ▼FROM▼24/01/20' \
    '25/01/03 02 6 6年越し ▼FROM▼24/12/30' \
    '24/03/01 00 6 6閏日をまたぐ, 二日; \ 終 ▼FROM▼24/02/28'
# No holidays, and the week view from today on, so its eight days tile a range.
ini "$D" ONEVENT=1 STARTWK=1
FROM=2024-01-25
# A leap February, a 30-day month, and the turn of the year into a plain February.
RANGES=(2024-01-25..2024-03-10 2024-04-24..2024-05-06 2024-12-20..2025-03-05)

TZ=JST-9 run "$D" --date $FROM --time 09:30 export-ics
cp "$WORK/out" "$WORK/kinds.ics"
[ "$RC" = 0 ] && [ ! -s "$WORK/err" ] && ok || not_ok "export-ics on good lines" "rc $RC: $(cat "$WORK/err")"

run_in "$D" $CHECK "$WORK/kinds.ics" "$WORK/ics-days" "${RANGES[@]}"
expect "export-ics: every event parses, with its date, rule and alarm" 0 <<'EOF'
1過ぎた予定|2023-12-24|||
1閏日の歯医者|2024-02-29|||-P3D
1元日の予定|2025-01-01|||
2閏日|2024-02-29||FREQ=YEARLY|-P5D
2初売り|2025-01-02||FREQ=YEARLY|
2大晦日|2024-12-31||FREQ=YEARLY|
2今年はもう過ぎた日|2025-01-20||FREQ=YEARLY|
3三十一日|2024-01-31||FREQ=MONTHLY;BYMONTHDAY=31|
3二十九日|2024-01-29||FREQ=MONTHLY;BYMONTHDAY=29|
3月初|2024-02-01||FREQ=MONTHLY;BYMONTHDAY=1|-P10D
4日曜|2024-01-28||FREQ=WEEKLY;BYDAY=SU|
4土曜|2024-01-27||FREQ=WEEKLY;BYDAY=SA|
4水曜日は図書館へ本を返しに行き、ついでに新しい本を三冊借りてくること|2024-01-31||FREQ=WEEKLY;BYDAY=WE|
5第一月曜|2024-02-05||FREQ=MONTHLY;BYDAY=1MO|
5第四金曜|2024-01-26||FREQ=MONTHLY;BYDAY=4FR|
5第五木曜|2024-02-29||FREQ=MONTHLY;BYDAY=5TH|
5最終金曜|2024-01-26||FREQ=MONTHLY;BYDAY=-1FR|
6始まっていた期間|2024-01-20|2024-02-06||
6年越し|2024-12-30|2025-01-04||-P2D
6閏日をまたぐ, 二日; \ 終|2024-02-28|2024-03-02||
EOF
grep -qxF $'SUMMARY:6閏日をまたぐ\\, 二日\\; \\\\ 終\r' "$WORK/kinds.ics" && ok || not_ok "export-ics: text is escaped" "$(grep SUMMARY "$WORK/kinds.ics")"
grep -qx $'DTSTAMP:20240125T003000Z\r' "$WORK/kinds.ics" && ok || not_ok "export-ics: DTSTAMP is the clock in UTC" "$(grep DTSTAMP "$WORK/kinds.ics" | head -1)"

# What the two views list on each day of the ranges, as "yyyy/mm/dd text".
days_between() {  # every day from $1 to $2, YYYY-MM-DD
    seq 0 $((($(date -ud "$2" +%s) - $(date -ud "$1" +%s)) / 86400)) | sed "s/.*/$1 + & days/" | date -u -f - +%F
}
mkdir -p "$WORK/today"
for range in "${RANGES[@]}"; do
    first=${range%..*} last=${range#*..}
    for day in $(days_between "$first" "$last"); do
        "$CLI" --dir "$D" --date "$day" today >"$WORK/today/$day"
    done
    # Each week list covers its day and the seven after it.
    for day in $(days_between "$first" "$last" | sed -n '1~8p'); do
        "$CLI" --dir "$D" --date "$day" week | awk -v last="${last//-//}" '
            match($0, /^\[[0-9\/]+/) && substr($0, 2, 10) <= last { sub(/^[^]]*\][^ ]* /, substr($0, 2, 10) " "); print }'
    done >>"$WORK/week-days"
done
# Today's view without its notices and greetings; a period without its marker and start.
awk '!/^\[後/ && !/^☆/ { f = FILENAME; sub(/.*\//, "", f); gsub(/-/, "/", f); sub(/ ▼FROM▼[0-9\/]*$/, ""); print f " " $0 }' \
    "$WORK"/today/* | sort >"$WORK/today-days"
sort -o "$WORK/week-days" "$WORK/week-days"

diff "$WORK/today-days" "$WORK/ics-days" >"$WORK/d1" && ok ||
    not_ok "export-ics: the calendar's days are today's view's days" "$(cat "$WORK/d1")"
grep '^[0-9/]* [123]' "$WORK/ics-days" | diff "$WORK/week-days" - >"$WORK/d2" && ok ||
    not_ok "export-ics: one-off, yearly and monthly days are the week view's days" "$(cat "$WORK/d2")"

# calcurse imports the whole file and finds the same days in it.
CAL=$WORK/calcurse
mkdir -p "$CAL"
calcurse -D "$CAL" -i "$WORK/kinds.ics" >"$WORK/cal.out" 2>&1
cal_rc=$?
if [ $cal_rc = 0 ] && [ "$(tail -n +2 "$WORK/cal.out")" = "0 apps / 20 events / 0 todos / 0 skipped" ]; then ok; else
    not_ok "calcurse imports every event" "rc $cal_rc: $(cat "$WORK/cal.out")"
fi
for range in "${RANGES[@]}"; do
    calcurse -D "$CAL" --input-datefmt 4 --output-datefmt %Y/%m/%d --format-event '%m\n' --format-recur-event '%m\n' \
        -Q --from "${range%..*}" --to "${range#*..}"
done | awk '/^[0-9\/]+:$/ { day = substr($0, 1, 10); next } NF { print day " " $0 }' | sort >"$WORK/calcurse-days"
diff "$WORK/calcurse-days" "$WORK/ics-days" >"$WORK/d3" && ok ||
    not_ok "calcurse finds the calendar's days" "$(cat "$WORK/d3")"

# --- hidden entries, rejected lines, no data file, options ----------------------------

D=$WORK/hidden
dat "$D" '@@/12/25*00 2 ケーキ' '@@/@@/W2 00 4 ゴミ出し'
run "$D" --date 2024-05-08 export-ics
grep -c '^BEGIN:VEVENT' "$WORK/out" | grep -qx 1 && ! grep -q ケーキ "$WORK/out" && ok ||
    not_ok "export-ics leaves hidden entries out" "$(cat "$WORK/out")"
run "$D" --date 2024-05-08 export-ics --hidden
grep -qx $'SUMMARY:ケーキ\r' "$WORK/out" && grep -qx $'DTSTART;VALUE=DATE:20241225\r' "$WORK/out" && ok ||
    not_ok "export-ics --hidden takes them in" "$(cat "$WORK/out")"

D=$WORK/bad
dat "$D" '@@/@@/W2 00 4 ゴミ出し' '24/05/08 21 1 歯医者' '@@/@@/W8*00 4 隠れた誤り' '24/05/08xa.1xy歯医者'
run "$D" --date 2024-05-08 export-ics
cp "$WORK/out" "$WORK/bad.ics"
grep -v '^DTSTAMP' "$WORK/out" | tr -d '\r' >"$WORK/out.t" && mv "$WORK/out.t" "$WORK/out"
expect "export-ics: rejected lines are named as check names them and left out" 1 <<'EOF'
BEGIN:VCALENDAR
VERSION:2.0
PRODID:-//QUENDARIS32//quendaris-cli//JA
CALSCALE:GREGORIAN
BEGIN:VEVENT
UID:08540503faa7d656@quendaris32
DTSTART;VALUE=DATE:20240513
RRULE:FREQ=WEEKLY;BYDAY=MO
SUMMARY:ゴミ出し
END:VEVENT
END:VCALENDAR
--- stderr
Quendari.dat:2: lead days 21 are outside 00-20 and give no notice
Quendari.dat:3: weekly key must be @@/@@/W1 to @@/@@/W7
Quendari.dat:4: column 9 must be a blank or '*'; column 12 must be a blank; column 14 must be a blank; lead days (columns 10-11) are not a number; kind (column 13) is not a number
EOF
calcurse -D "$WORK/cal2" -i "$WORK/bad.ics" >"$WORK/cal.out" 2>&1 && grep -qx '0 apps / 1 event / 0 todos / 0 skipped' "$WORK/cal.out" && ok ||
    not_ok "calcurse imports what is left" "$(cat "$WORK/cal.out")"

D=$WORK/empty
mkdir -p "$D"
run "$D" export-ics
tr -d '\r' <"$WORK/out" >"$WORK/out.t" && mv "$WORK/out.t" "$WORK/out"
expect "export-ics: no data file is an empty calendar" 0 <<'EOF'
BEGIN:VCALENDAR
VERSION:2.0
PRODID:-//QUENDARIS32//quendaris-cli//JA
CALSCALE:GREGORIAN
END:VCALENDAR
EOF

run "$D" export-ics --all
expect "export-ics: an unknown option" 2 <<'EOF'
--- stderr
quendaris-cli: unknown option --all
Try 'quendaris-cli --help'.
EOF

finish
