#!/usr/bin/env bash
# Odd files and odd dates: a pipe, an endless device or a huge sparse file in
# the data or settings file's place gives a clear message and exit 2 at once
# (never a hang), and no date leaves the years 1-9999.
#
#   robustness_test.sh /path/to/quendaris-cli
set -u
. "$(dirname "$0")/lib.sh" "$@"

# Each run gets a time limit: a hang is a failure, not a stuck test.
limited() { timeout 20 "$@"; }

# Like run_in, but the folder is compared by names, sizes and times only:
# hashing a 2 GB sparse file at every run would take longer than the test.
run_light() {
    local dir=$1
    shift
    local before
    before=$(find "$dir" -mindepth 1 -printf '%P %y %i %s %T@\n')
    (cd "$WORK" && "$@") >"$WORK/out" 2>"$WORK/err"
    RC=$?
    if [ "$before" = "$(find "$dir" -mindepth 1 -printf '%P %y %i %s %T@\n')" ]; then ok; else not_ok "$* changed $dir"; fi
}

# --- files that are not plain files, or are huge ---------------------------------

odd_file() {  # odd_file DIR NAME KIND: puts an odd file of KIND at DIR/NAME
    mkdir -p "$1"
    case $3 in
    fifo) mkfifo "$1/$2" ;;
    zero) ln -s /dev/zero "$1/$2" ;;
    sparse) truncate -s 2G "$1/$2" ;;
    esac
}
for kind in fifo zero sparse; do
    case $kind in
    sparse) reason='File too large (over 1024 MiB)' ;;
    *) reason='not a regular file' ;;
    esac
    D=$WORK/dat-$kind
    odd_file "$D" Quendari.dat $kind
    for cmd in check today week; do
        run_light "$D" limited "$CLI" --dir "$D" --date 2024-05-08 $cmd
        expect "$cmd: data file that is a $kind" 2 <<EOF
--- stderr
quendaris-cli: $D/Quendari.dat: $reason
EOF
    done
    # An odd settings file is read as no settings; the view still runs on the data.
    D=$WORK/ini-$kind
    dat "$D" '24/05/08 00 1 歯医者'
    odd_file "$D" Quendari.ini $kind
    run_light "$D" limited "$CLI" --dir "$D" --date 2024-05-08 today
    expect "today: settings file that is a $kind" 0 <<'EOF'
歯医者
EOF
done

# --- plain files of odd shapes: read, never changed, never a hang ------------------------

D=$WORK/shapes
mkdir -p "$D"
: >"$WORK/zero-bytes"
printf '24/05/08 00 1 x\r\n' >"$WORK/target.dat"
shapes=(
    'zero bytes'                 "cp $WORK/zero-bytes $D/Quendari.dat"
    'read-only'                  "printf '24/05/08 00 1 x\r\n' >$D/Quendari.dat; chmod 444 $D/Quendari.dat"
    'a symlink'                  "ln -s $WORK/target.dat $D/Quendari.dat"
    'lead byte ending the line'  "printf '24/05/08 00 1 x\x82\r\n@@/@@/W4 00 4 y\x82' >$D/Quendari.dat"
    'lead byte in column 14'     "printf '24/05/08 00 1\x82x\r\n' >$D/Quendari.dat"
    'lead byte in column 8'      "printf '24/05/0\x82 00 1 x\r\n' >$D/Quendari.dat"
    'lead byte in column 13'     "printf '24/05/08 00 \x82 x\r\n' >$D/Quendari.dat"
)
for ((i = 0; i < ${#shapes[@]}; i += 2)); do
    rm -rf "$D" && mkdir -p "$D"
    eval "${shapes[i + 1]}"
    for cmd in check today week; do
        run_in "$D" limited "$CLI" --dir "$D" --date 2024-05-08 $cmd
        if [ "$RC" = 0 ] || [ "$RC" = 1 ]; then ok; else not_ok "$cmd on a data file of ${shapes[i]}: exit $RC" "$(cat "$WORK/err")"; fi
    done
    chmod -R u+w "$D"
done

# --- output that cannot be written ---------------------------------------------------

# A full disk under a redirection must not pass for a finished command.
D=$WORK/full
dat "$D" '24/05/08 00 1 歯医者'
for cmd in list today export-ics check --help; do
    "$CLI" --dir "$D" --date 2024-05-08 $cmd >/dev/full 2>"$WORK/err"
    RC=$?
    if [ "$RC" = 2 ] && grep -qx 'quendaris-cli: cannot write the output: No space left on device' "$WORK/err"; then ok; else
        not_ok "$cmd >/dev/full: exit $RC" "$(cat "$WORK/err")"
    fi
done

# --- control characters in the files ------------------------------------------------------

# An escape sequence (here one that would turn the terminal red) or another
# control byte in a line is shown, never sent to the terminal as it is.
D=$WORK/controls
raw "$D" '24/05/08 00 1 \033[31mred\033[0m\r\n@@/@@/W4 00 4 bell\007tab\tdel\177\r\n'
printf '24/05/01 00 1 \033]0;title\007\r\n' >"$D/Quendari.his"
run "$D" list
show_tabs
expect "list shows control bytes escaped" 0 <<'EOF'
1<TAB>24/05/08 00 1 \x1B[31mred\x1B[0m
2<TAB>@@/@@/W4 00 4 bell\x07tab\x09del\x7F
EOF
run "$D" history
show_tabs
expect "history shows control bytes escaped" 0 <<'EOF'
1<TAB>24/05/01 00 1 \x1B]0;title\x07
EOF
run "$D" --date 2024-05-08 today
expect "today shows control bytes escaped" 0 <<'EOF'
\x1B[31mred\x1B[0m
bell\x07tab\x09del\x7F
EOF
run "$D" --date 2024-05-08 print
grep -qF '1-(  ) \x1B[31mred\x1B[0m' "$WORK/out" && ! grep -q $'\e' "$WORK/out" && ok ||
    not_ok "print shows control bytes escaped" "$(cat -A "$WORK/out")"
run_writing "$D" --date 2024-05-08 delete 1
expect "a deleted line is reported escaped" 0 <<'EOF'
24/05/08 00 1 \x1B[31mred\x1B[0m
EOF

# --- dates at the end of the calendar -------------------------------------------------

D=$WORK/late
dat "$D" '@@/12/31 00 2 大晦日'
run "$D" --date 9999-12-24 --time 10:00 heading week
expect "the last day whose week stays in 9999" 0 <<'EOF'
明日から９９９９年１２月３１日（金曜日）までの予定です
EOF
run "$D" --date 9999-12-24 week
expect "its week view" 0 <<'EOF'
[9999/12/25土曜]★ クリスマスです
[9999/12/28火曜]★ 御用納めです
[9999/12/31金曜]★ 大晦日です
[9999/12/31金曜]◎ 大晦日
EOF
for date in 9999-12-25 9999-12-31; do
    run "$D" --date $date week
    expect "--date $date is refused" 2 <<'EOF'
--- stderr
quendaris-cli: --date must be 9999-12-24 or earlier, so that the week it shows stays within the year 9999
Try 'quendaris-cli --help'.
EOF
done

finish
