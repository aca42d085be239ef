#!/usr/bin/env bash
# Writers that find the lock held by another terminal command wait for it
# (up to 10 seconds) instead of giving up at once, and one that must give up
# says what holds the lock. The running window is told at once, as before
# (edit_while_running.sh).
#
#   lock_wait_test.sh /path/to/quendaris-cli
set -u
. "$(dirname "$0")/lib.sh" "$@"

DAY=(--date 2024-05-08)
NOLEAKS="ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

# --- many commands at once: each waits its turn --------------------------------------------

D=$WORK/many
dat "$D"
for i in $(seq 1 40); do
    (cd "$WORK" && "$CLI" --dir "$D" "${DAY[@]}" add once 24/05/20 "予定$i" >/dev/null 2>"$WORK/err-$i"; echo $? >"$WORK/rc-$i") &
done
wait
statuses=$(cat "$WORK"/rc-* | sort | uniq -c | tr -s ' ')
if [ "$statuses" = " 40 0" ]; then ok; else not_ok "40 adds at once all end with 0" "$statuses"$'\n'"$(cat "$WORK"/err-* | sort | uniq -c)"; fi
stored=$(iconv -f CP932 -t UTF-8 "$D/Quendari.dat" | grep -c '予定')
[ "$stored" = 40 ] && ok || not_ok "40 adds at once: 40 entries stored" "$stored stored"

# --- a holder that lets go in time, and two that do not ------------------------------------

# Runs a command in the background with a lock folder of its own (CASE
# names it), its stdout, stderr and status in files named after the run.
background() { # RUN CASE COMMAND...
    local name=$1 case=$2
    shift 2
    mkdir -p "$WORK/rt-$case" && chmod 700 "$WORK/rt-$case"
    (cd "$WORK" && XDG_RUNTIME_DIR=$WORK/rt-$case "$@" >"$WORK/$name.out" 2>"$WORK/$name.err"; echo $? >"$WORK/$name.rc") &
}
# The status and messages of a background run, process numbers made "N".
result_of() {
    RC=$(cat "$WORK/$1.rc")
    cp "$WORK/$1.out" "$WORK/out"
    sed -E 's/process [0-9]+/process N/' "$WORK/$1.err" >"$WORK/err"
}

if strace -f -o /dev/null true 2>/dev/null && command -v flock >/dev/null; then
    # Another command that takes long over its save (its flush slowed by strace).
    slow_add() { # DIR SECONDS TEXT
        env "$NOLEAKS" strace -f -o /dev/null -e trace=fdatasync -e inject=fdatasync:delay_exit=$(($2 * 1000000)):when=1 \
            "$CLI" --dir "$1" "${DAY[@]}" add once 24/05/20 "$3"
    }
    S=$WORK/short
    dat "$S" '24/05/08 00 1 歯医者'
    L=$WORK/long
    dat "$L" '24/05/08 00 1 歯医者'
    F=$WORK/flocked
    dat "$F" '24/05/08 00 1 歯医者'
    background short-holder short slow_add "$S" 1 先に来た
    background long-holder long slow_add "$L" 12 先に来た
    flock -o "$F" sleep 12 &
    flock_pid=$!
    # Two holders in turn, 13 seconds in all: the program's lock for 6, the
    # folder's for 13. Each is waited for up to 10 seconds from when it is met.
    T=$WORK/turns
    dat "$T" '24/05/08 00 1 歯医者'
    mkdir -p "$WORK/rt-turns" && chmod 700 "$WORK/rt-turns"
    flock -o "$WORK/rt-turns/QUENDARIS.lock" sleep 6 &
    turn1_pid=$!
    flock -o "$T" sleep 13 &
    turn2_pid=$!
    sleep 0.5
    background turns-waiter turns "$CLI" --dir "$T" "${DAY[@]}" add once 24/05/21 後から来た
    background short-waiter short "$CLI" --dir "$S" "${DAY[@]}" add once 24/05/21 後から来た
    background long-waiter long "$CLI" --dir "$L" "${DAY[@]}" add once 24/05/21 後から来た
    background flock-waiter flocked "$CLI" --dir "$F" "${DAY[@]}" add once 24/05/21 後から来た
    for run in short-waiter long-waiter flock-waiter turns-waiter; do
        while [ ! -e "$WORK/$run.rc" ]; do sleep 0.2; done
    done

    result_of short-waiter
    expect "a writer waits for another command's save" 0 <<<'24/05/21 00 1 後から来た'
    same_bytes "both commands' entries are stored" "$S/Quendari.dat" '24/05/08 00 1 歯医者' '24/05/20 00 1 先に来た' '24/05/21 00 1 後から来た'

    result_of long-waiter
    expect "a writer gives up after 10 seconds, naming the command" 2 <<EOF
--- stderr
quendaris-cli: another quendaris-cli command (process N) still holds the lock on $WORK/rt-long/QUENDARIS.lock after 10 seconds; nothing was changed, try again when it has ended
EOF
    result_of flock-waiter
    expect "a writer gives up after 10 seconds, naming the process" 2 <<EOF
--- stderr
quendaris-cli: process N (flock) still holds the lock on $F after 10 seconds; nothing was changed, try again when it has ended
EOF
    same_bytes "nothing was changed beside another process's lock" "$F/Quendari.dat" '24/05/08 00 1 歯医者'
    result_of turns-waiter
    expect "a writer waits for two holders in turn, 13 seconds in all" 0 <<<'24/05/21 00 1 後から来た'
    kill "$flock_pid" "$turn1_pid" "$turn2_pid" 2>/dev/null
    wait
else
    echo "skipped: the slow holders need strace (with ptrace allowed) and flock"
fi

finish
