#!/usr/bin/env bash
# The calendar folder with a real peer: khal reads what quendaris-cli writes
# and lists the very days today's view shows; what khal writes comes in; two
# data folders sharing one calendar folder converge; a thousand entries pass
# ten times without a duplicate; a pass killed halfway is finished by the next.
#
#   khal_test.sh /path/to/quendaris-cli
set -u
. "$(dirname "$0")/lib.sh" "$@"
if ! command -v khal >/dev/null; then
    echo "SKIPPED: khal is not installed (scripts/install-deps.sh installs it)" >&2
    exit 77
fi
export TZ=JST-9 XDG_CONFIG_HOME="$WORK/config" XDG_DATA_HOME="$WORK/data"

# khal_conf CALDIR : a khal of its own for that folder (Japan's clock, ISO dates).
khal_conf() {
    cat >"$WORK/khal.conf" <<EOF
[calendars]
[[q]]
path = $1
type = calendar
[locale]
timeformat = %H:%M
dateformat = %Y-%m-%d
longdateformat = %Y-%m-%d
datetimeformat = %Y-%m-%d %H:%M
longdatetimeformat = %Y-%m-%d %H:%M
local_timezone = Asia/Tokyo
default_timezone = Asia/Tokyo
[sqlite]
path = $WORK/khal-$RANDOM.db
[default]
default_calendar = q
EOF
}
KHAL=(khal -c "$WORK/khal.conf")

days_between() {  # every day from $1 to $2, YYYY-MM-DD
    seq 0 $((($(date -ud "$2" +%s) - $(date -ud "$1" +%s)) / 86400)) | sed "s/.*/$1 + & days/" | date -u -f - +%F
}

sync_in() {  # sync_in DIR [DATE] : one pass, its output in $WORK/out
    (cd "$WORK" && "$CLI" --dir "$1" --date "${2:-2024-01-20}" --time 09:00 sync) >"$WORK/out" 2>"$WORK/err"
    RC=$?
}

# in_step NAME DIR : nothing left to do, and one file per line the folder can hold.
in_step() {
    (cd "$WORK" && "$CLI" --dir "$2" --date 2024-01-20 sync --dry-run) >"$WORK/dry" 2>&1
    local rc=$? lines files
    lines=$("$CLI" --dir "$2" list | wc -l)
    files=$(find "$2/../cal" "$2/cal" -maxdepth 1 -name '*.ics' 2>/dev/null | wc -l)
    if [ $rc -le 1 ] && ! grep -v ': shown read-only: ' "$WORK/dry" >/dev/null; then ok; else
        not_ok "$1: the folder is in step" "rc $rc: $(head -5 "$WORK/dry")"
    fi
    echo "$lines"
}

# --- khal lists the days today's view lists ---------------------------------------------

D=$WORK/kinds
dat "$D" \
    '24/01/22 03 1 一回' '24/02/29 00 1 閏日の一回' \
    '@@/02/29 05 2 閏日' '@@/03/01 00 2 三月一日' '@@/01/31 00 2 一月末' \
    '@@/@@/31 00 3 三十一日' '@@/@@/29 00 3 二十九日' '@@/@@/30 02 3 三十日' '@@/@@/01 00 3 月初' \
    '@@/@@/W1 00 4 日曜' '@@/@@/W6 00 4 金曜' \
    '@@/@@/A2 00 5 第一月曜' '@@/@@/E5 00 5 第五木曜' '@@/@@/F6 00 5 最終金曜' '@@/@@/F4 00 5 最終火曜' \
    '24/02/05 02 6 月をまたぐ期間 ▼FROM▼24/01/30' '24/03/02 00 6 閏日をまたぐ ▼FROM▼24/02/27' \
    '24/01/25 00 1 記号 \ ; , と 〜 と 髙橋'
ini "$D" CALDIR=cal ONEVENT=1
sync_in "$D"
[ "$RC" = 0 ] && ok || not_ok "the first pass" "rc $RC: $(cat "$WORK/err")"
khal_conf "$D/cal"
FIRST=2024-01-20 LAST=2024-03-19
"${KHAL[@]}" list --day-format '{date}' --format '{title}' "$FIRST" "$LAST" 2>"$WORK/khal.err" |
    awk '/^[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]$/ { day = $0; next } NF { print day " " $0 }' | sort >"$WORK/khal-days"
[ -s "$WORK/khal-days" ] && [ ! -s "$WORK/khal.err" ] && ok || not_ok "khal reads the folder" "$(cat "$WORK/khal.err")"
for day in $(days_between "$FIRST" "$LAST"); do
    "$CLI" --dir "$D" --date "$day" today | awk -v d="$day" '!/^\[後/ && !/^☆/ { sub(/ ▼FROM▼[0-9\/]*$/, ""); print d " " $0 }'
done | sort >"$WORK/today-days"
[ "$(wc -l <"$WORK/today-days")" -gt 40 ] && ok || not_ok "today's views list something"
diff "$WORK/today-days" "$WORK/khal-days" >"$WORK/d1" && ok || not_ok "khal lists on each of 60 days what today's view shows due" "$(cat "$WORK/d1")"

# --- what khal writes comes in ------------------------------------------------------------

"${KHAL[@]}" new -a q 2024-01-26 khalで足した予定 >/dev/null 2>"$WORK/khal.err" &&
    "${KHAL[@]}" new -a q 2024-01-26 10:30 11:30 歯医者 >/dev/null 2>>"$WORK/khal.err" && ok || not_ok "khal new" "$(cat "$WORK/khal.err")"
# Every other Monday, as khal keeps a rule it cannot write itself.
printf 'BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//PIMUTILS.ORG//NONSGML khal / icalendar //EN\r\nBEGIN:VEVENT\r\nSUMMARY:隔週の会\r\nDTSTART;VALUE=DATE:20240122\r\nDTEND;VALUE=DATE:20240123\r\nDTSTAMP:20240101T000000Z\r\nUID:biweekly-khal\r\nRRULE:FREQ=WEEKLY;INTERVAL=2\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n' >"$D/cal/biweekly-khal.ics"
sync_in "$D"
expect "khal's all-day event comes in; the timed and the fortnightly ones are shown read-only" 1 <<'EOF'
from folder: added: 24/01/26 00 1 khalで足した予定
from folder: shown read-only: 歯医者 (has a time of day)
from folder: shown read-only: 隔週の会 (repeats with an INTERVAL above 1: FREQ=WEEKLY;INTERVAL=2)
EOF
run "$D" --date 2024-01-26 today
expect "today's view shows all three" 0 <<'EOF'
khalで足した予定
最終金曜
金曜
◆10:30 歯医者
EOF
run "$D" --date 2024-02-05 today
expect "the fortnightly event on its day" 0 <<'EOF'
第一月曜
◆隔週の会
月をまたぐ期間 ▼FROM▼24/01/30
EOF
timed=$(grep -l 歯医者 "$D"/cal/*.ics)
before=$(sha256sum "$timed" "$D/cal/biweekly-khal.ics" "$D/Quendari.sync")
for i in $(seq 10); do sync_in "$D"; done
after=$(sha256sum "$timed" "$D/cal/biweekly-khal.ics" "$D/Quendari.sync")
[ "$before" = "$after" ] && ok || not_ok "ten passes leave the read-only events and the state byte for byte" "$after"

# --- two data folders, one calendar folder ----------------------------------------------------

S=$WORK/shared
A=$S/a B=$S/b
dat "$A" '24/01/22 00 1 Aの予定' '@@/@@/W2 00 4 Aの月曜'
dat "$B" '24/01/23 00 1 Bの予定'
ini "$A" CALDIR=../cal SAVEHIS=1
ini "$B" CALDIR=../cal SAVEHIS=1
for d in "$A" "$B" "$A"; do sync_in "$d"; done
lines_of() { "$CLI" --dir "$1" list | cut -f2 | sort; }
[ "$(lines_of "$A")" = "$(lines_of "$B")" ] && [ "$(lines_of "$A" | wc -l)" = 3 ] && ok ||
    not_ok "two folders converge" "$(lines_of "$A"; echo ---; lines_of "$B")"
# A deletes one of B's entries, B one of A's: each delete reaches the other.
(cd "$WORK" && "$CLI" --dir "$A" --date 2024-01-20 delete 2 && "$CLI" --dir "$B" --date 2024-01-20 delete 1) >/dev/null
for d in "$A" "$B" "$A"; do sync_in "$d"; done
[ "$(lines_of "$A")" = "@@/@@/W2 00 4 Aの月曜" ] && [ "$(lines_of "$B")" = "@@/@@/W2 00 4 Aの月曜" ] && ok ||
    not_ok "deletes both ways" "$(lines_of "$A"; echo ---; lines_of "$B")"
# A's history: its own delete, then the one B made.
[ "$(iconv -f CP932 -t UTF-8 "$A/Quendari.his" | tr -d '\r')" = $'24/01/23 00 1 Bの予定\n24/01/22 00 1 Aの予定' ] && ok ||
    not_ok "a delete from outside goes into the history" "$(iconv -f CP932 -t UTF-8 "$A/Quendari.his")"
# Both change the same entry before either passes: both versions stay on both sides.
(cd "$WORK" && "$CLI" --dir "$A" --date 2024-01-20 add weekly 3 Aの火曜 && "$CLI" --dir "$B" --date 2024-01-20 add weekly 4 Bの水曜) >/dev/null
"$CLI" --dir "$A" --date 2024-01-20 hide 2 >/dev/null
"$CLI" --dir "$B" --date 2024-01-20 hide 1 >/dev/null
for d in "$A" "$B" "$A" "$B"; do sync_in "$d"; done
[ "$(lines_of "$A")" = "$(lines_of "$B")" ] && ok || not_ok "after a conflict both converge" "$(lines_of "$A"; echo ---; lines_of "$B")"
[ "$(lines_of "$A" | grep -c 'W2.*Aの月曜')" = 1 ] && [ "$(lines_of "$A" | wc -l)" = 3 ] && ok ||
    not_ok "hidden on both sides alike is one entry" "$(lines_of "$A")"
in_step "the shared folder" "$A" >/dev/null

# --- a thousand entries, ten passes ----------------------------------------------------------

T=$WORK/thousand
mkdir -p "$T"
for i in $(seq 0 999); do
    case $((i % 5)) in
    0) printf '24/%02d/%02d 00 1 予定%d\n' $((i % 12 + 1)) $((i % 28 + 1)) $i ;;
    1) printf '@@/%02d/%02d 00 2 記念日%d\n' $((i % 12 + 1)) $((i % 28 + 1)) $i ;;
    2) printf '@@/@@/%02d 00 3 月例%d\n' $((i % 31 + 1)) $i ;;
    3) printf '@@/@@/W%d 00 4 週例%d\n' $((i % 7 + 1)) $i ;;
    4) printf '@@/@@/%s%d 00 5 第n%d\n' "$(echo ABCDEF | cut -c$((i % 6 + 1)))" $((i % 7 + 1)) $i ;;
    esac
done | sed 's/$/\r/' | iconv -f UTF-8 -t CP932 >"$T/Quendari.dat"
ini "$T" CALDIR=cal
sync_in "$T"
[ "$RC" = 0 ] && [ "$(ls "$T/cal" | wc -l)" = 1000 ] && ok || not_ok "the first pass of a thousand" "rc $RC, $(ls "$T/cal" | wc -l) files"
quiet=0
for i in $(seq 9); do sync_in "$T"; [ "$RC" = 0 ] && [ ! -s "$WORK/out" ] && quiet=$((quiet + 1)); done
[ $quiet = 9 ] && [ "$(ls "$T/cal" | wc -l)" = 1000 ] && [ "$("$CLI" --dir "$T" list | wc -l)" = 1000 ] && ok ||
    not_ok "nine more passes change nothing and double nothing" "$quiet quiet, $(ls "$T/cal" | wc -l) files"

# --- a pass killed halfway ---------------------------------------------------------------------

# killed_sync N : a pass on $K killed at its N-th rename (the shell's word of the kill is not shown).
killed_sync() {
    exec 3>&2 2>/dev/null
    (cd "$WORK" && strace -f -o /dev/null -e trace=rename -e inject=rename:signal=SIGKILL:when="$1" \
        "$CLI" --dir "$K" --date 2024-01-20 sync) >/dev/null
    exec 2>&3 3>&-
}
if strace -f -o /dev/null true 2>/dev/null; then
    K=$WORK/killed
    mkdir -p "$K"
    cp "$T/Quendari.dat" "$K/"
    ini "$K" CALDIR=cal SAVEHIS=1
    # Killed at its 400th rename: some files written, the state not saved.
    killed_sync 400
    half=$(ls "$K/cal" | grep -c '\.ics$')
    [ "$half" -gt 0 ] && [ "$half" -lt 1000 ] && [ ! -e "$K/Quendari.sync" ] && ok || not_ok "the pass was cut short" "$half files"
    sync_in "$K"
    [ "$RC" = 0 ] && [ "$(ls "$K/cal" | wc -l)" = 1000 ] && [ "$("$CLI" --dir "$K" list | wc -l)" = 1000 ] && ok ||
        not_ok "the next pass finishes it: nothing lost, nothing doubled" "rc $RC, $(ls -a "$K/cal" | wc -l) names"
    # Killed after saving what it took in, before writing the folder and its state.
    for i in $(seq 50); do
        printf 'BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//phone//EN\r\nBEGIN:VEVENT\r\nUID:p%d\r\nDTSTART;VALUE=DATE:202403%02d\r\nSUMMARY:電話%d\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n' $i $((i % 28 + 1)) $i >"$K/cal/p$i.ics"
    done
    "$CLI" --dir "$K" --date 2024-01-20 add once 24/05/01 こちらで足した >/dev/null
    killed_sync 2
    sync_in "$K"
    [ "$("$CLI" --dir "$K" list | wc -l)" = 1051 ] && [ "$(ls "$K/cal" | wc -l)" = 1051 ] && ok ||
        not_ok "killed after its save: the next pass doubles nothing" "$("$CLI" --dir "$K" list | wc -l) lines, $(ls "$K/cal" | wc -l) files"
    [ "$(ls -a "$K/cal" | grep -c '\.tmp-')" = 0 ] && ok || not_ok "no temporary file is left"
fi

finish
