#!/usr/bin/env bash
# notify against a stand-in notification service on a bus of the test's own:
# what the service is told, the exit status for each outcome, and that the
# folder is left exactly as it was.
#
#   notify_service.sh /path/to/quendaris-cli /path/to/notification_stub /path/to/private-bus.conf
set -u
if [ $# -ne 3 ] || [ ! -x "$2" ] || [ ! -f "$3" ]; then
    echo "usage: $0 /path/to/quendaris-cli /path/to/notification_stub /path/to/private-bus.conf" >&2
    exit 2
fi
STUB=$2
CONF=$3
if ! command -v dbus-daemon >/dev/null; then
    echo "SKIP: dbus-daemon is not installed (Debian package dbus-daemon)"
    exit 77
fi
. "$(dirname "$0")/lib.sh" "$1"

BUS_PID=
STUB_PID=
stop_stub() {
    if [ -n "$STUB_PID" ]; then kill "$STUB_PID" 2>/dev/null; wait "$STUB_PID" 2>/dev/null; fi
    STUB_PID=
}
trap 'stop_stub; [ -n "$BUS_PID" ] && kill "$BUS_PID"; rm -rf "$WORK"' EXIT

dbus-daemon --config-file="$CONF" --fork --print-address=3 --print-pid=4 3>"$WORK/address" 4>"$WORK/bus-pid" || exit 2
BUS_PID=$(cat "$WORK/bus-pid")
DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$WORK/address")
export DBUS_SESSION_BUS_ADDRESS

RECORD=$WORK/record
# start_stub [--markup] : the stand-in service, once it owns its name.
start_stub() {
    rm -f "$RECORD" "$RECORD.ready"
    "$STUB" "$RECORD" "$@" &
    STUB_PID=$!
    for _ in $(seq 100); do [ -e "$RECORD.ready" ] && return; sleep 0.1; done
    not_ok "the stand-in service did not start"
}

D=$WORK/app
dat "$D" '24/05/08 00 1 歯医者 & <検診>' '24/05/11 02 1 母の日の花' '@@/@@/W4 00 4 ゴミ出し'
ini "$D" ONEVENT=1

# --- no service on the bus -------------------------------------------------------------

run "$D" --date 2024-05-08 notify
expect "notify: no service" 2 <<'EOF2'
--- stderr
quendaris-cli: no desktop notification: no desktop notification service is running
EOF2

# --- the service is told of the day -----------------------------------------------------

start_stub
run "$D" --date 2024-05-08 notify
expect "notify: sent, and printed" 0 <<'EOF2'
今日（２０２４年５月８日 水曜日）の予定です
予定は ２ 件です．
歯医者 & <検診>
ゴミ出し
EOF2
{ printf 'app=QUENDARIS32\nreplaces=0\nicon=quendaris32\n'
  printf 'title=今日（２０２４年５月８日 水曜日）の予定です\n'
  printf 'body=予定は ２ 件です．\\n歯医者 & <検診>\\nゴミ出し\n'
  printf 'actions=\nhints=desktop-entry,urgency\ntimeout=-1\n--\n'; } >"$WORK/want_record"
if diff <(grep -v '^id=' "$RECORD") "$WORK/want_record" >"$WORK/diff"; then ok; else not_ok "notify: what the service heard" "$(cat "$WORK/diff")"; fi

# Advance notices count as the view shows them; a day with nothing is no notification.
rm -f "$RECORD"
run "$D" --date 2024-05-09 notify
expect "notify: an advance notice" 0 <<'EOF2'
今日（２０２４年５月９日 木曜日）の予定です
予定は １ 件です．
[後 2日] 母の日の花
EOF2
rm -f "$RECORD"
run "$D" --date 2024-05-12 notify
expect "notify: nothing to tell" 1 <<'EOF2'
--- stderr
quendaris-cli: nothing to tell for 2024/05/12
EOF2
if [ ! -e "$RECORD" ]; then ok; else not_ok "notify: nothing sent on an empty day" "$(cat "$RECORD")"; fi

# A calendar folder's event the six kinds cannot hold is told too, as today's view shows it.
C=$WORK/caldir
dat "$C" '24/05/12 00 1 母の日'
ini "$C" CALDIR=cal
mkdir -p "$C/cal"
printf 'BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//other//EN\r\nBEGIN:VEVENT\r\nUID:timed\r\nDTSTAMP:20240501T000000Z\r\nDTSTART;TZID=Asia/Tokyo:20240512T103000\r\nSUMMARY:会議\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n' >"$C/cal/timed.ics"
run_writing "$C" --date 2024-05-08 sync
TZ=JST-9 run "$C" --date 2024-05-12 notify
expect "notify: with a read-only event of the calendar folder" 0 <<'EOF2'
今日（２０２４年５月１２日 日曜日）の予定です
予定は ２ 件です．
母の日
◆10:30 会議
EOF2

E=$WORK/empty
dat "$E"
run "$E" --date 2024-05-08 notify
expect "notify: an empty schedule says so" 1 <<EOF2
--- stderr
$EMPTY_MSG
quendaris-cli: nothing to tell for 2024/05/08
EOF2

# While the program runs it holds the lock for its whole run; its files are read as they stand.
# The subshell becomes the sleep holding the lock, so ending it ends the hold.
(flock 9 && exec sleep 30) 9>"$XDG_RUNTIME_DIR/QUENDARIS.lock" >/dev/null 2>&1 &
HOLDER=$!
held=no
for _ in $(seq 50); do
    if grep -q ":$(stat -c %i "$XDG_RUNTIME_DIR/QUENDARIS.lock" 2>/dev/null) " /proc/locks 2>/dev/null; then held=yes; break; fi
    sleep 0.1
done
[ "$held" = yes ] || not_ok "notify: the lock was not taken for the test"
run "$D" --date 2024-05-09 notify
kill "$HOLDER"
wait "$HOLDER" 2>/dev/null
[ "$RC" = 0 ] && ok || not_ok "notify: read while the program holds the lock" "$(cat "$WORK/err")"

# A service that reads markup gets the entry's "&" and "<" as text, not as markup.
stop_stub
start_stub --markup
run "$D" --date 2024-05-08 notify
[ "$RC" = 0 ] && ok || not_ok "notify: sent to a markup service" "$(cat "$WORK/err")"
grep -qxF 'body=予定は ２ 件です．\n歯医者 &amp; &lt;検診&gt;\nゴミ出し' "$RECORD" && ok || not_ok "notify: body escaped for markup" "$(cat "$RECORD")"
stop_stub

# --- no session bus at all (cron without DBUS_SESSION_BUS_ADDRESS) -------------------------

DBUS_SESSION_BUS_ADDRESS=unix:path=$WORK/no-bus run "$D" --date 2024-05-08 notify
[ "$RC" = 2 ] && grep -q '^quendaris-cli: no desktop notification: ' "$WORK/err" && [ ! -s "$WORK/out" ] && ok ||
    not_ok "notify: no session bus" "status $RC: $(cat "$WORK/err")"

# --- a bus that takes the connection and never answers ----------------------------------------

# A socket that accepts and stays silent, as a frozen bus does: the command
# ends within the calls' own limit (10 seconds), instead of waiting for good.
/usr/bin/python3 - "$WORK/mute-bus" <<'PY' &
import socket, sys
server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
server.bind(sys.argv[1])
server.listen(5)
kept = []
while True:
    kept.append(server.accept()[0])
PY
MUTE_PID=$!
for _ in $(seq 50); do [ -S "$WORK/mute-bus" ] && break; sleep 0.1; done
started=$(date +%s)
# (Under a limit of the test's own, so that a hang fails the test rather than stops it.)
DBUS_SESSION_BUS_ADDRESS=unix:path=$WORK/mute-bus run_in "$D" timeout 30 "$CLI" --dir "$D" --date 2024-05-08 notify
took=$(($(date +%s) - started))
kill "$MUTE_PID"
wait "$MUTE_PID" 2>/dev/null
expect "notify: a bus that never answers" 2 <<'EOF2'
--- stderr
quendaris-cli: no desktop notification: the session bus did not answer within 10 seconds
EOF2
[ "$took" -le 15 ] && ok || not_ok "notify: a bus that never answers is given up within the limit" "took $took seconds"

run "$D" notify tomorrow
expect "notify: no arguments" 2 <<'EOF2'
--- stderr
quendaris-cli: unexpected argument tomorrow
Try 'quendaris-cli --help'.
EOF2

finish
