#!/usr/bin/env bash
# The daily backup Quendari.bak: it belongs to the clock's day whatever
# --date names, and a backup that cannot be looked at is kept as it is.
#
#   backup_test.sh /path/to/quendaris-cli
set -u
. "$(dirname "$0")/lib.sh" "$@"

# --- the clock's day, not --date's ------------------------------------------------------

# A day far ahead: the first change keeps the file as it was, the next one of
# the same real day leaves that backup alone. Both changes must fall on one
# real day: a few seconds before midnight, the test waits for the new day.
left=$(( $(date -d 'tomorrow 00:00' +%s) - $(date +%s) ))
[ "$left" -lt 30 ] && sleep $((left + 1))
D=$WORK/ahead
dat "$D" '24/05/08 00 1 歯医者'
run_writing "$D" --date 2099-01-01 add once 99/01/02 初詣
expect "a change on a day far ahead" 0 <<<'99/01/02 00 1 初詣'
same_bytes "its backup holds the file before it" "$D/Quendari.bak" '24/05/08 00 1 歯医者'
run_writing "$D" --date 2099-01-01 add once 99/01/03 仕事始め
expect "a second change on that day" 0 <<<'99/01/03 00 1 仕事始め'
same_bytes "the backup still holds the morning's file" "$D/Quendari.bak" '24/05/08 00 1 歯医者'

# A day long past: a backup of an earlier real day is still replaced.
D=$WORK/behind
dat "$D" '24/05/08 00 1 歯医者'
cp932 '24/05/01 00 1 前の日' >"$D/Quendari.bak"
touch -d '2 days ago' "$D/Quendari.bak"
run_writing "$D" --date 2000-01-01 add once 00/01/02 初詣
expect "a change on a day long past" 0 <<<'00/01/02 00 1 初詣'
same_bytes "the backup of an earlier day is replaced" "$D/Quendari.bak" '24/05/08 00 1 歯医者'

# --- a backup that cannot be looked at ------------------------------------------------------

# Only a backup that is not there is none; one that cannot be looked at
# (here the first look at it fails with EIO) is kept, and the change is saved with a warning.
if strace -f -o /dev/null true 2>/dev/null; then
    D=$WORK/unseen
    dat "$D" '24/05/08 00 1 歯医者'
    cp932 '24/05/01 00 1 前の日' >"$D/Quendari.bak"
    touch -d '2 days ago' "$D/Quendari.bak"
    (cd "$WORK" && env ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" strace -f -o /dev/null -P "$D/Quendari.bak" \
        -e trace=%stat,%lstat,%fstat -e inject=%stat,%lstat,%fstat:error=EIO:when=1 "$CLI" --dir "$D" --date 2024-05-08 add once 24/05/09 眼科) >"$WORK/out" 2>"$WORK/err"
    RC=$?
    expect "a backup that cannot be looked at" 0 <<EOF
24/05/09 00 1 眼科
--- stderr
quendaris-cli: warning: この日最初の保存の前の予定を Quendari.bak に残せませんでした（予定は保存しました）。
quendaris-cli: warning: $D/Quendari.bak: Input/output error
EOF
    same_bytes "that backup is kept" "$D/Quendari.bak" '24/05/01 00 1 前の日'
    same_bytes "the change is saved" "$D/Quendari.dat" '24/05/08 00 1 歯医者' '24/05/09 00 1 眼科'
else
    echo "skipped: strace cannot trace here, so no look at the backup can be made to fail"
fi

finish
