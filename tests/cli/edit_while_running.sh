#!/usr/bin/env bash
# The real program, started in a folder of its own on the offscreen platform:
# while it runs, `add`, `past --delete` and `restore` are refused and the
# data file stays as it was; once the program has ended, the same `add` works.
#
#   edit_while_running.sh /path/to/quendaris-cli /path/to/quendaris
set -u
if [ $# -ne 2 ] || [ ! -x "$2" ]; then
    echo "usage: $0 /path/to/quendaris-cli /path/to/quendaris" >&2
    exit 2
fi
PROGRAM=$2
. "$(dirname "$0")/lib.sh" "$1"

# The program keeps its files beside itself, so it gets a folder of its own.
APP=$WORK/app
mkdir -p "$APP"
cp "$PROGRAM" "$APP/quendaris"
dat "$APP" '24/05/08 00 1 歯医者'
cp932 '@@/@@/W4 00 4 ゴミ出し' >"$APP/Quendari.his"
LOCK=$XDG_RUNTIME_DIR/QUENDARIS.lock

# True while some process holds the lock. Read from /proc/locks, because
# trying the lock ourselves could make the starting program think another
# copy of it runs.
lock_held() {
    [ -e "$LOCK" ] || return 1
    grep -q ":$(stat -c %i "$LOCK") " /proc/locks
}

QT_QPA_PLATFORM=offscreen "$APP/quendaris" >"$WORK/program.out" 2>&1 &
pid=$!
for _ in $(seq 100); do lock_held && break; sleep 0.1; done
if lock_held && kill -0 "$pid" 2>/dev/null; then ok; else
    not_ok "the program did not start" "$(cat "$WORK/program.out")"
fi

run "$APP" --date 2024-05-08 add weekly 4 ゴミ出し
expect "add while the program runs" 2 <<'EOF'
--- stderr
quendaris-cli: the program is running; close it or use the window
EOF

# A cron job or another login finds its lock file elsewhere, or none at all:
# the folder itself is locked, so it is refused all the same.
mkdir -m 700 "$WORK/other-runtime"
XDG_RUNTIME_DIR=$WORK/other-runtime run "$APP" --date 2024-05-08 add weekly 4 ゴミ出し
expect "add with another runtime folder while the program runs" 2 <<'EOF'
--- stderr
quendaris-cli: the program is running; close it or use the window
EOF
runtime=$XDG_RUNTIME_DIR
unset XDG_RUNTIME_DIR
run "$APP" --date 2024-05-08 past --delete
export XDG_RUNTIME_DIR=$runtime
expect "past --delete without a runtime folder while the program runs" 2 <<'EOF'
--- stderr
quendaris-cli: the program is running; close it or use the window
EOF
run "$APP" --date 2024-05-08 restore 1
expect "restore while the program runs" 2 <<'EOF'
--- stderr
quendaris-cli: the program is running; close it or use the window
EOF
same_bytes "the data file is untouched" "$APP/Quendari.dat" '24/05/08 00 1 歯医者'

# A session ending the program sends it SIGTERM; the system then drops its lock.
kill -TERM "$pid"
wait "$pid" 2>/dev/null
if lock_held; then not_ok "the lock outlived the program"; else ok; fi

run_writing "$APP" --date 2024-05-08 add weekly 4 ゴミ出し
expect "add after the program has ended" 0 <<<'@@/@@/W4 00 4 ゴミ出し'
same_bytes "the data file holds both entries" "$APP/Quendari.dat" '24/05/08 00 1 歯医者' '@@/@@/W4 00 4 ゴミ出し'

finish
