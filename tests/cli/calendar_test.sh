#!/usr/bin/env bash
# The calendar folder from a terminal: sync [--dry-run] and import-ics, their
# reports and exit statuses, the lock, and every writing command reaching the
# folder in the same step (after each one a dry run has nothing to do).
#
#   calendar_test.sh /path/to/quendaris-cli
set -u
. "$(dirname "$0")/lib.sh" "$@"

DAY=(--date 2024-05-08 --time 09:00)

# event FILE PROPS... : a calendar file as another program writes it.
event() {
    local file=$1
    shift
    { printf 'BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//other//EN\r\nBEGIN:VEVENT\r\nUID:%s\r\nDTSTAMP:20240501T000000Z\r\n' "$(basename "$file" .ics)"
      printf '%s\r\n' "$@"
      printf 'END:VEVENT\r\nEND:VCALENDAR\r\n'; } >"$file"
}

# in_step NAME DIR : the folder holds what the schedule holds: a dry run finds nothing to do.
in_step() {
    (cd "$WORK" && "$CLI" --dir "$2" "${DAY[@]}" sync --dry-run) >"$WORK/dry" 2>&1
    local rc=$?
    # Events only shown stay named at every pass.
    if [ $rc -le 1 ] && ! grep -v ': shown read-only: ' "$WORK/dry"; then ok; else not_ok "$1: the folder is in step" "rc $rc: $(cat "$WORK/dry")"; fi
}

# --- off by default ----------------------------------------------------------------

D=$WORK/off
dat "$D" '24/05/08 00 1 歯医者'
run "$D" "${DAY[@]}" sync
expect "sync without a calendar folder" 2 <<'EOF'
--- stderr
quendaris-cli: no calendar folder is set (CALDIR in Quendari.ini, or the settings page)
EOF

# --- the first pass, then nothing to do ---------------------------------------------

D=$WORK/first
dat "$D" '24/05/08 03 1 歯医者' '@@/@@/W2 00 4 ゴミ出し' '24/05/08 00 1 後ろに空白 '
ini "$D" CALDIR=cal SAVEHIS=1
run "$D" "${DAY[@]}" sync --dry-run
expect "sync --dry-run tells and writes nothing" 1 <<'EOF'
to folder: added: 24/05/08 03 1 歯医者
to folder: added: @@/@@/W2 00 4 ゴミ出し
to folder: left out: 24/05/08 00 1 後ろに空白  (the text starts or ends with a blank, which calendars drop)
EOF
run_writing "$D" "${DAY[@]}" sync
expect "sync writes every entry the folder can hold" 1 <<'EOF'
to folder: added: 24/05/08 03 1 歯医者
to folder: added: @@/@@/W2 00 4 ゴミ出し
to folder: left out: 24/05/08 00 1 後ろに空白  (the text starts or ends with a blank, which calendars drop)
EOF
[ "$(ls "$D/cal" | wc -l)" = 2 ] && ls "$D/cal" | grep -qvx '[A-Za-z0-9_.+-]*\.ics' && not_ok "file names" || ok
dat "$D" '24/05/08 03 1 歯医者' '@@/@@/W2 00 4 ゴミ出し'
run "$D" "${DAY[@]}" sync
expect "a second pass has nothing to do and writes nothing" 0 <<'EOF'
EOF

# --- each way ------------------------------------------------------------------------

event "$D/cal/phone-a.ics" 'DTSTART;VALUE=DATE:20240520' 'RRULE:FREQ=YEARLY' 'SUMMARY:記念日' \
    'BEGIN:VALARM' 'ACTION:DISPLAY' 'DESCRIPTION:x' 'TRIGGER:-P3D' 'END:VALARM'
event "$D/cal/phone-b.ics" 'DTSTART;TZID=Asia/Tokyo:20240510T103000' 'SUMMARY:会議'
rm "$D/cal/$(grep -l ゴミ出し "$D"/cal/*.ics | xargs -n1 basename)"
run_writing "$D" "${DAY[@]}" sync
expect "outside changes come in; a time of day is shown read-only" 1 <<'EOF'
from folder: added: @@/05/20 03 2 記念日
from folder: deleted: @@/@@/W2 00 4 ゴミ出し
from folder: shown read-only: 会議 (has a time of day)
EOF
run "$D" "${DAY[@]}" list
expect "the schedule after the pass" 0 <<'EOF'
1	24/05/08 03 1 歯医者
2	@@/05/20 03 2 記念日
EOF
# 会議 is read-only: it is shown on its day, marked, and cannot be completed.
# Its time is shown on this machine's clock.
TZ=JST-9 run "$D" --date 2024-05-10 today
expect "a read-only event in today's view" 0 <<'EOF'
◆10:30 会議
EOF
TZ=JST-9 run "$D" --date 2024-05-08 week
expect "a read-only event in the week view" 0 <<'EOF'
[2024/05/10金曜]◆ 10:30 会議
EOF
run "$D" --date 2024-05-10 complete 1
expect "a read-only event cannot be completed" 1 <<'EOF'
--- stderr
quendaris-cli: line 1 of today's view is an event of the calendar folder; change it where it was made
EOF

# --- import-ics ---------------------------------------------------------------------

I=$WORK/import.ics
{ printf 'BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Google Inc//Google Calendar 70.9054//EN\r\n'
  printf 'BEGIN:VEVENT\r\nDTSTART;VALUE=DATE:20240601\r\nDTEND;VALUE=DATE:20240602\r\nUID:g1@google.com\r\nDESCRIPTION:\r\nLOCATION:\r\nSUMMARY:引っ越し\r\nBEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:r\r\nTRIGGER:-PT4320M\r\nEND:VALARM\r\nEND:VEVENT\r\n'
  printf 'BEGIN:VEVENT\r\nDTSTART;VALUE=DATE:20240603\r\nRRULE:FREQ=WEEKLY;INTERVAL=2\r\nUID:g2@google.com\r\nSUMMARY:隔週の会\r\nEND:VEVENT\r\n'
  printf 'BEGIN:VTODO\r\nUID:g3@google.com\r\nSUMMARY:買い物\r\nEND:VTODO\r\n'
  printf 'END:VCALENDAR\r\n'; } >"$I"
run_writing "$D" "${DAY[@]}" import-ics "$I"
expect "import-ics adds what the kinds hold and names the rest" 1 <<'EOF'
added: 24/06/01 03 1 引っ越し
not added: 隔週の会 (repeats with an INTERVAL above 1: FREQ=WEEKLY;INTERVAL=2)
not added: 買い物 (a to-do, not an event)
EOF
in_step "import-ics" "$D"
run_writing "$D" "${DAY[@]}" import-ics "$I"
expect "importing the same file again adds nothing" 1 <<'EOF'
already in the schedule: 24/06/01 03 1 引っ越し
not added: 隔週の会 (repeats with an INTERVAL above 1: FREQ=WEEKLY;INTERVAL=2)
not added: 買い物 (a to-do, not an event)
EOF
run "$D" "${DAY[@]}" import-ics "$WORK/no-such.ics"
expect "import-ics of a missing file" 2 <<EOF
--- stderr
quendaris-cli: $WORK/no-such.ics: no such file
EOF
E=$WORK/escape.ics
{ printf 'BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//other//EN\r\n'
  printf 'BEGIN:VEVENT\r\nDTSTART;VALUE=DATE:20240603\r\nRRULE:FREQ=WEEKLY;INTERVAL=2\r\nUID:e1\r\nSUMMARY:\033[31m赤\r\nEND:VEVENT\r\n'
  printf 'END:VCALENDAR\r\n'; } >"$E"
run "$D" "${DAY[@]}" import-ics "$E"
expect "import-ics shows an event's control bytes, never sends them raw" 1 <<'EOF'
not added: \x1B[31m赤 (a line break or tab in the text)
EOF

# --- every writing command reaches the folder ------------------------------------------

W=$WORK/writers
dat "$W" '24/05/07 00 1 昨日の歯医者' '24/05/08 00 1 今日の会議' '@@/@@/W4 00 4 毎週の掃除' '@@/12/25*00 2 ケーキ'
ini "$W" CALDIR=cal SAVEHIS=1
cp932 '24/01/01 00 1 前の削除' >"$W/Quendari.his"
run_writing "$W" "${DAY[@]}" sync
for cmd in "add once 24/05/20 歯医者" "add yearly 03/14 --lead 7 母の誕生日" "hide 6" "release 6" "postpone 1 3" "complete 1" \
    "delete 1" "restore 1" "past --delete"; do
    run_writing "$W" "${DAY[@]}" $cmd
    [ "$RC" = 0 ] && ok || not_ok "$cmd" "rc $RC: $(cat "$WORK/err")"
    in_step "$cmd" "$W"
done

# --- the lock, conflicts and the guard ------------------------------------------------------

hold_as_window "$XDG_RUNTIME_DIR/QUENDARIS.lock"
run "$D" "${DAY[@]}" sync
expect "sync while the program runs" 2 <<'EOF'
--- stderr
quendaris-cli: the program is running; close it or use the window
EOF
release_window

C=$WORK/conflict
dat "$C" '24/05/08 00 1 会議'
ini "$C" CALDIR=cal
run_writing "$C" "${DAY[@]}" sync
# A phone changes the event, and the entry is postponed here before the next pass.
f=$(ls "$C/cal")
uid=$(sed -n 's/^UID:\(.*\)\r$/\1/p' "$C/cal/$f")
event "$C/cal/$f" 'DTSTART;VALUE=DATE:20240508' 'SUMMARY:会議（電話で変更）'
sed -i "s/^UID:.*\r\$/UID:$uid\r/" "$C/cal/$f"
run_writing "$C" "${DAY[@]}" postpone 1 1
expect "a change here leaves a file changed elsewhere alone" 0 <<'EOF'
24/05/09 00 1 会議
EOF
run_writing "$C" "${DAY[@]}" sync
expect "changed on both sides: both are kept" 1 <<'EOF'
to folder: added: 24/05/09 00 1 会議
from folder: changed on both sides, both kept: 24/05/09 00 1 会議 / 24/05/08 00 1 会議（電話で変更）
--- stderr
予定表フォルダーとこちらの両方で変更された予定が 1 件ありました．どちらも失わないよう，両方の版を残しました．
EOF
in_step "after the conflict" "$C"

rm "$C"/cal/*.ics
CAL=$(cd "$C/cal" && pwd -P)
run "$C" "${DAY[@]}" sync
expect "an emptied folder deletes nothing" 1 <<EOF
--- stderr
quendaris-cli: warning: the calendar folder $CAL is empty although 2 entries were in it at the last pass; nothing was deleted or written
予定表フォルダー $CAL が空です（前回は 2 件の予定がありました）．ディスクが外れているかもしれません．こちらの予定は削除も書き込みもしていません．
EOF
rmdir "$C/cal"
run "$C" "${DAY[@]}" sync
expect "a missing folder deletes nothing and makes nothing" 2 <<EOF
--- stderr
quendaris-cli: 予定表フォルダー $CAL がありません（前回は 2 件の予定がありました）。ディスクが外れているかもしれません。何も削除していません。
EOF

finish
