#!/usr/bin/env bash
# The calendar folder kept in step with a CalDAV server through vdirsyncer,
# against a real Radicale on 127.0.0.1 with a throwaway configuration: the
# set-up (no secret store here: the password file; the real one where
# gnome-keyring is installed), every kind reaching the
# server and a second data folder, events a phone writes, deletes each way,
# a wrong password, and quiet passes that change nothing on the server.
#
#   server_test.sh /path/to/quendaris-cli
set -u
. "$(dirname "$0")/lib.sh" "$@"
for tool in radicale vdirsyncer curl; do
    if ! command -v $tool >/dev/null; then
        echo "SKIPPED: $tool is not installed (scripts/install-deps.sh installs it)" >&2
        exit 77
    fi
done
# No secret store: the password goes to the file, and a desktop's own keyring is never touched.
unset DBUS_SESSION_BUS_ADDRESS DISPLAY WAYLAND_DISPLAY
export TZ=JST-9

PORT=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
BASE=http://127.0.0.1:$PORT
STORE=$WORK/radicale
mkdir -p "$STORE"
printf 'alice:secret\n' >"$WORK/users"
cat >"$WORK/radicale.conf" <<EOF
[server]
hosts = 127.0.0.1:$PORT
[auth]
type = htpasswd
htpasswd_filename = $WORK/users
htpasswd_encryption = plain
[rights]
type = owner_only
[storage]
filesystem_folder = $STORE
[logging]
level = warning
EOF
start_radicale() {
    radicale -C "$WORK/radicale.conf" >>"$WORK/radicale.log" 2>&1 &
    RADICALE=$!
    for _ in $(seq 100); do
        curl -s -o /dev/null "$BASE/" && break
        sleep 0.1
    done
}
start_radicale
trap 'kill $RADICALE 2>/dev/null; wait $RADICALE 2>/dev/null; rm -rf "$WORK"' EXIT
CAL=$BASE/alice/calendar/
# The events on the server, as Radicale keeps them.
COLLECTION=$STORE/collection-root/alice/calendar
server_files() { find "$COLLECTION" -maxdepth 1 -name '*.ics' -printf '%P %s %T@\n' | sort; }
server_count() { find "$COLLECTION" -maxdepth 1 -name '*.ics' | wc -l; }

sync_in() {  # sync_in DIR : the pass, vdirsyncer and the pass again; output in out/err
    (cd "$WORK" && "$CLI" --dir "$1" --date 2024-05-08 --time 09:00 sync) >"$WORK/out" 2>"$WORK/err"
    RC=$?
}
setup_in() {  # setup_in DIR PASSWORD
    (cd "$WORK" && printf '%s\n' "$2" | "$CLI" --dir "$1" --date 2024-05-08 sync-setup "$CAL" --user alice) >"$WORK/out" 2>"$WORK/err"
    RC=$?
}

# --- set-up: the calendar made on the server, the password in a user-only file -----------

A=$WORK/first
dat "$A" '24/05/08 03 1 歯医者' '@@/05/20 03 2 記念日' '@@/@@/25 00 3 給料日' '@@/@@/W2 00 4 ゴミ出し' \
    '@@/@@/A2 00 5 第一月曜' '24/06/05 00 6 旅行 ▼FROM▼24/06/01' '24/05/09 00 1 記号 \ ; , と 髙橋'
ini "$A" CALDIR=cal
setup_in "$A" wrong-password
expect "a wrong password is told at set-up" 1 <<'EOF'
--- stderr
quendaris-cli: ユーザー名かパスワードが違います。
quendaris-cli: HTTP 401
EOF
setup_in "$A" secret
grep -q 'と同期する設定をしました' "$WORK/out" && grep -q '本人だけが読めます' "$WORK/out" && [ "$RC" = 0 ] && ok ||
    not_ok "set-up with the password file" "rc $RC: $(cat "$WORK/out" "$WORK/err")"
[ "$(stat -c %a "$A/vdirsyncer/password")" = 600 ] && ok || not_ok "the password file is the user's alone"
grep -q "^SYNCURL=$CAL" "$A/Quendari.ini" && grep -q '^SYNCUSR=alice' "$A/Quendari.ini" && ok || not_ok "the server is saved in the settings"
grep -q secret "$A/vdirsyncer/config" && not_ok "the password is not in the configuration" || ok

# --- every kind reaches the server, and a second data folder --------------------------------

sync_in "$A"
[ "$RC" = 0 ] && [ "$(server_count)" = 7 ] && ok || not_ok "every entry reaches the server" "rc $RC, $(server_count) on the server: $(cat "$WORK/err")"
B=$WORK/second
dat "$B"
ini "$B" CALDIR=cal
setup_in "$B" secret
sync_in "$B"
[ "$RC" = 0 ] && ok || not_ok "the second computer's pass" "rc $RC: $(cat "$WORK/err")"
diff <("$CLI" --dir "$A" list | cut -f2 | sort) <("$CLI" --dir "$B" list | cut -f2 | sort) >"$WORK/d" && ok ||
    not_ok "the second computer has the same entries" "$(cat "$WORK/d")"

# --- the server's calendars listed; the one chosen is the one synced -------------------------

[ "$(curl -s -o /dev/null -w '%{http_code}' -u alice:secret -X MKCALENDAR -H 'Content-Type: application/xml' --data-binary \
    '<C:mkcalendar xmlns:D="DAV:" xmlns:C="urn:ietf:params:xml:ns:caldav"><D:set><D:prop><D:displayname>仕事 &amp; 家</D:displayname></D:prop></D:set></C:mkcalendar>' \
    "$BASE/alice/work/")" = 201 ] && ok || not_ok "a second calendar on the server"
for from in "$CAL" "$BASE/" "$BASE/alice/nothing-here/"; do
    printf 'secret\n' | "$CLI" sync-setup "$from" --user alice --list >"$WORK/out" 2>"$WORK/err"
    RC=$?
    [ "$RC" = 0 ] && [ "$(sort "$WORK/out")" = "$(printf '%s\t%s\n' "$CAL" alice/calendar "$BASE/alice/work/" '仕事 & 家' | sort)" ] && ok ||
        not_ok "both calendars are listed from $from" "rc $RC: $(cat "$WORK/out" "$WORK/err")"
done
printf 'wrong\n' | "$CLI" sync-setup "$BASE/" --user alice --list >"$WORK/out" 2>"$WORK/err"
[ $? = 1 ] && grep -q 'ユーザー名かパスワードが違います' "$WORK/err" && ok || not_ok "a wrong password is told by the list"
W=$WORK/work
dat "$W" '24/05/10 00 1 仕事の予定'
ini "$W" CALDIR=cal
(cd "$WORK" && printf 'secret\n' | "$CLI" --dir "$W" sync-setup "$BASE/alice/work/" --user alice) >/dev/null 2>&1
sync_in "$W"
[ "$RC" = 0 ] && grep -l 仕事の予定 "$STORE"/collection-root/alice/work/*.ics >/dev/null 2>&1 && ! grep -q 仕事の予定 "$COLLECTION"/*.ics &&
    ok || not_ok "the calendar chosen is the one synced" "rc $RC: $(cat "$WORK/err")"

# --- the user's own vdirsyncer configuration: its pair is run, none of ours is written ---------

P=$WORK/own
dat "$P" '24/05/11 00 1 自分の設定で'
ini "$P" CALDIR=cal
mkdir -p "$P/cal"
cat >"$WORK/own.conf" <<EOF
[general]
status_path = "$WORK/own-status/"

[pair mine]
a = "mine_here"
b = "mine_there"
collections = null

[storage mine_here]
type = "filesystem"
path = "$P/cal/"
fileext = ".ics"

[storage mine_there]
type = "caldav"
url = "$BASE/alice/work/"
username = "alice"
password = "secret"
EOF
(cd "$WORK" && "$CLI" --dir "$P" sync-setup --config "$WORK/own.conf" --pair theirs) >"$WORK/out" 2>"$WORK/err"
[ $? = 1 ] && grep -q 'ペア theirs がありません' "$WORK/err" && ok || not_ok "a pair the file does not name is refused" "$(cat "$WORK/err")"
sed "s|^path = \"$P/cal/\"|path = \"$WORK/elsewhere\"|" "$WORK/own.conf" >"$WORK/other.conf"
(cd "$WORK" && "$CLI" --dir "$P" sync-setup --config "$WORK/other.conf" --pair mine) >"$WORK/out" 2>"$WORK/err"
[ $? = 1 ] && grep -q "path（$WORK/elsewhere） が予定表フォルダーではありません" "$WORK/err" && ! grep -q "^SYNCPAIR=mine" "$P/Quendari.ini" && ok ||
    not_ok "a pair that syncs another folder is refused" "$(cat "$WORK/err")"
(cd "$WORK" && "$CLI" --dir "$P" sync-setup --config "$WORK/own.conf" --pair mine) >"$WORK/out" 2>"$WORK/err"
grep -q "^SYNCPAIR=mine" "$P/Quendari.ini" && ok || not_ok "the pair is saved" "$(cat "$WORK/err")"
sync_in "$P"
[ "$RC" = 0 ] && grep -l 自分の設定で "$STORE"/collection-root/alice/work/*.ics >/dev/null 2>&1 && [ ! -e "$P/vdirsyncer/config" ] &&
    [ -d "$WORK/own-status" ] && "$CLI" --dir "$P" list | grep -q 仕事の予定 && ok ||
    not_ok "sync runs the user's own pair both ways" "rc $RC: $(cat "$WORK/out" "$WORK/err")"

# --- ten passes with nothing changed change nothing on the server --------------------------

before=$(server_files)
for _ in $(seq 10); do sync_in "$A"; done
[ "$RC" = 0 ] && [ "$before" = "$(server_files)" ] && ok || not_ok "quiet passes leave the server as it was" "rc $RC"

# --- a phone writes two events ----------------------------------------------------------------

put() {  # put NAME PROPS... : a new event as a phone writes it; prints the HTTP status
    local name=$1
    { printf 'BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//phone//EN\r\nBEGIN:VEVENT\r\nUID:%s\r\nDTSTAMP:20240501T000000Z\r\n' "$1"
      shift; printf '%s\r\n' "$@"; printf 'END:VEVENT\r\nEND:VCALENDAR\r\n'; } >"$WORK/put.ics"
    curl -s -o /dev/null -w '%{http_code}' -u alice:secret -H 'If-None-Match: *' -H 'Content-Type: text/calendar' \
        -T "$WORK/put.ics" "$CAL$name.ics"
}
[ "$(put phone-yearly 'DTSTART;VALUE=DATE:20240720' 'RRULE:FREQ=YEARLY' 'SUMMARY:結婚記念日')" = 201 ] &&
    [ "$(put phone-timed 'DTSTART;TZID=Asia/Tokyo:20240510T103000' 'DTEND;TZID=Asia/Tokyo:20240510T113000' 'SUMMARY:会議')" = 201 ] &&
    ok || not_ok "the phone's PUT"
sync_in "$A"
grep -qx 'from folder: added: @@/07/20 00 2 結婚記念日' "$WORK/out" && grep -qx 'from folder: shown read-only: 会議 (has a time of day)' "$WORK/out" &&
    ok || not_ok "the yearly one comes into the data file, the timed one is shown read-only" "rc $RC: $(cat "$WORK/out" "$WORK/err")"
"$CLI" --dir "$A" list | grep -q '@@/07/20 00 2 結婚記念日' && ok || not_ok "the yearly one is in Quendari.dat"

# --- deletes on either side ------------------------------------------------------------------

# Here: the dentist goes, and leaves the server and the second computer.
N=$("$CLI" --dir "$A" list | grep 歯医者 | cut -f1)
(cd "$WORK" && "$CLI" --dir "$A" --date 2024-05-08 delete "$N") >/dev/null 2>&1
"$CLI" --dir "$A" list | grep -q 歯医者 && not_ok "the entry was deleted here" || ok
sync_in "$A"
sync_in "$B"
"$CLI" --dir "$B" list | grep -q 歯医者 && not_ok "a delete here reaches the second computer" || ok
"$CLI" --dir "$B" list | grep -q 結婚記念日 && ok || not_ok "the phone's event reaches the second computer"
# On the server: the phone deletes its yearly event.
case $(curl -s -o /dev/null -w '%{http_code}' -u alice:secret -X DELETE "${CAL}phone-yearly.ics") in 200 | 204) ok ;; *) not_ok "the phone's DELETE" ;; esac
sync_in "$A"
"$CLI" --dir "$A" list | grep -q 結婚記念日 && not_ok "a delete on the server reaches the data file" "$(cat "$WORK/out")" || ok

# --- a server that drops X- properties does not change the entries' kinds --------------------

before=$("$CLI" --dir "$A" list | cut -f2 | sort)
for f in "$COLLECTION"/*.ics; do
    grep -q '^X-' "$f" || continue
    grep -v '^X-' "$f" >"$WORK/stripped.ics"
    curl -s -o /dev/null -u alice:secret -H 'Content-Type: text/calendar' -T "$WORK/stripped.ics" "$CAL$(basename "$f")"
done
grep -l '^X-' "$COLLECTION"/*.ics >/dev/null 2>&1 && not_ok "the server's copies lost their X- lines" || ok
sync_in "$A"
[ "$RC" -le 1 ] && ! grep -v 'shown read-only' "$WORK/out" && [ "$before" = "$("$CLI" --dir "$A" list | cut -f2 | sort)" ] && ok ||
    not_ok "entries keep their kinds when the server drops X- properties" "rc $RC: $(cat "$WORK/out" "$WORK/err")"

# --- a conflict keeps both versions ----------------------------------------------------------

sync_in "$B"
local_file=$(grep -l 給料日 "$A"/cal/*.ics)
server_file=$(grep -l 給料日 "$COLLECTION"/*.ics)
sed 's/SUMMARY:給料日/SUMMARY:給料日ここ/' "$local_file" >"$WORK/l.ics" && mv "$WORK/l.ics" "$local_file"
sed 's/SUMMARY:給料日/SUMMARY:給料日サーバー/' "$server_file" >"$WORK/s.ics"
curl -s -o /dev/null -u alice:secret -H 'Content-Type: text/calendar' -T "$WORK/s.ics" "$CAL$(basename "$server_file")"
sync_in "$A"
sync_in "$A"
sync_in "$B"
for d in "$A" "$B"; do
    "$CLI" --dir "$d" list | grep -q '@@/@@/25 00 3 給料日ここ$' && "$CLI" --dir "$d" list | grep -q '@@/@@/25 00 3 給料日サーバー$' && ok ||
        not_ok "a conflict keeps both versions ($(basename "$d"))" "$("$CLI" --dir "$d" list; cat "$WORK/err")"
done

# --- the server away: told, nothing changed; back: nothing lost or doubled ----------------------

kill $RADICALE
wait $RADICALE 2>/dev/null
printf '%s\r\n' '24/05/30 00 1 サーバーが止まっている間に' | iconv -f UTF-8 -t CP932 >>"$A/Quendari.dat"
before=$("$CLI" --dir "$A" list | cut -f2 | sort)
sync_in "$A"
[ "$RC" = 1 ] && grep -q 'quendaris-cli: サーバーにつながりませんでした。' "$WORK/err" && grep -q 'Cannot connect' "$WORK/err" && ok ||
    not_ok "an unreachable server is told with vdirsyncer's reason" "rc $RC: $(cat "$WORK/err")"
[ "$before" = "$("$CLI" --dir "$A" list | cut -f2 | sort)" ] && ok || not_ok "the schedule is as it was"
start_radicale
sync_in "$A"
sync_in "$B"
# Status 1 only for the read-only 会議.
[ "$RC" -le 1 ] && [ ! -s "$WORK/err" ] && diff <("$CLI" --dir "$A" list | cut -f2 | sort) <("$CLI" --dir "$B" list | cut -f2 | sort) >"$WORK/d" &&
    "$CLI" --dir "$B" list | grep -q サーバーが止まっている間に && [ "$(server_count)" = "$(ls "$A"/cal/*.ics | wc -l)" ] && ok ||
    not_ok "after the server is back both folders agree, nothing doubled" "rc $RC: $(cat "$WORK/d" "$WORK/err")"

# --- the server killed in the middle of uploading: nothing lost or doubled on either side ---------

K=$WORK/many
mapfile -t lines < <(for i in $(seq 101 250); do printf '24/07/%02d 00 1 予定%d\n' $((i % 28 + 1)) "$i"; done)
dat "$K" "${lines[@]}"
ini "$K" CALDIR=cal
(cd "$WORK" && printf 'secret\n' | "$CLI" --dir "$K" sync-setup "$BASE/alice/many/" --user alice) >/dev/null 2>&1
MANY=$STORE/collection-root/alice/many
(cd "$WORK" && exec "$CLI" --dir "$K" --date 2024-05-08 sync) >"$WORK/out" 2>"$WORK/err" &
SYNC=$!
# Killed as soon as the first event is stored, so the pass cannot have finished.
for _ in $(seq 1500); do
    [ -n "$(find "$MANY" -maxdepth 1 -name '*.ics' -print -quit 2>/dev/null)" ] && break
    sleep 0.01
done
kill -9 $RADICALE
wait $RADICALE 2>/dev/null
wait $SYNC
RC=$?
stored=$(find "$MANY" -maxdepth 1 -name '*.ics' | wc -l)
[ "$RC" = 1 ] && [ "$stored" -gt 0 ] && [ "$stored" -lt 150 ] && ok ||
    not_ok "the server was killed in the middle of the pass, and that was told" "rc $RC, $stored stored: $(cat "$WORK/err")"
start_radicale
sync_in "$K"
[ "$RC" = 0 ] && [ "$(find "$MANY" -maxdepth 1 -name '*.ics' | wc -l)" = 150 ] && [ "$(ls "$K"/cal/*.ics | wc -l)" = 150 ] &&
    [ "$("$CLI" --dir "$K" list | wc -l)" = 150 ] &&
    [ "$(grep -h '^UID:' "$MANY"/*.ics | sort -u | wc -l)" = 150 ] && ok ||
    not_ok "after the restart every event is on both sides once" "rc $RC: $(find "$MANY" -maxdepth 1 -name '*.ics' | wc -l) on the server: $(cat "$WORK/err")"

# --- failures are told, never reported as done -----------------------------------------------

printf 'wrong\n' >"$A/vdirsyncer/password"
sync_in "$A"
[ "$RC" = 1 ] && grep -q 'quendaris-cli: サーバーに入れませんでした。ユーザー名かパスワードが違います。' "$WORK/err" &&
    grep -q 'Unauthorized' "$WORK/err" && ok || not_ok "a wrong password is told with vdirsyncer's reason" "rc $RC: $(cat "$WORK/err")"
printf 'secret\n' >"$A/vdirsyncer/password"
(cd "$WORK" && PATH=/nonexistent "$CLI" --dir "$A" --date 2024-05-08 sync) >"$WORK/out" 2>"$WORK/err"
RC=$?
[ "$RC" = 2 ] && grep -q 'パッケージ vdirsyncer を入れてください' "$WORK/err" && ok || not_ok "vdirsyncer missing names the package" "rc $RC: $(cat "$WORK/err")"

# --- emptying one side is refused -------------------------------------------------------------

count=$(server_count)
rm "$B"/cal/*.ics
sync_in "$B"
[ "$RC" = 1 ] && [ "$(server_count)" = "$count" ] && ok || not_ok "an emptied folder deletes nothing on the server" "rc $RC: $(cat "$WORK/err")"

# --- the real secret store, where gnome-keyring is installed: a keyring of its own on a private bus ---

if command -v gnome-keyring-daemon >/dev/null && command -v dbus-run-session >/dev/null && command -v secret-tool >/dev/null; then
    S=$WORK/keyring-user
    dat "$S" '24/05/12 00 1 鍵束から'
    ini "$S" CALDIR=cal
    mkdir -p "$S/home" "$S/run"
    chmod 700 "$S/run"
    cat >"$WORK/keyring.sh" <<EOF
export HOME=$S/home XDG_RUNTIME_DIR=$S/run
printf 'keyring-password' | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1 || exit 3
# The keyring must take and give back a secret on its own before the program is judged by it.
printf probe | timeout 10 secret-tool store --label=probe quendaris-probe 1 >/dev/null 2>&1 || exit 3
[ "\$(timeout 10 secret-tool lookup quendaris-probe 1 2>/dev/null)" = probe ] || exit 3
cd "$WORK" && printf 'secret\n' | "$CLI" --dir "$S" sync-setup "$BASE/alice/work/" --user alice && "$CLI" --dir "$S" --date 2024-05-08 sync
EOF
    timeout 60 dbus-run-session -- bash "$WORK/keyring.sh" >"$WORK/out" 2>"$WORK/err"
    RC=$?
    if [ "$RC" = 3 ]; then
        # A container may not let the keyring daemon run: that is the machine, not the program.
        echo "skipped: gnome-keyring-daemon could not start or keep a secret here"
    else
        [ "$RC" = 0 ] && grep -q '鍵束（シークレットサービス）に保存しました' "$WORK/out" && [ ! -e "$S/vdirsyncer/password" ] &&
            grep -l 鍵束から "$STORE"/collection-root/alice/work/*.ics >/dev/null 2>&1 && ok ||
            not_ok "the password in the real secret store is found by vdirsyncer" "rc $RC: $(cat "$WORK/out" "$WORK/err")"
    fi
fi

# --- Xandikos, for one round trip -------------------------------------------------------------

if command -v xandikos >/dev/null; then
    XPORT=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
    xandikos -d "$WORK/xandikos" --defaults -l 127.0.0.1 -p "$XPORT" >"$WORK/xandikos.log" 2>&1 &
    XANDIKOS=$!
    for _ in $(seq 100); do curl -s -o /dev/null "http://127.0.0.1:$XPORT/" && break; sleep 0.1; done
    CAL=http://127.0.0.1:$XPORT/user/calendars/calendar/
    for d in x1 x2; do
        ini "$WORK/$d" CALDIR=cal
        setup_in "$WORK/$d" any
        [ "$RC" = 0 ] && ok || not_ok "set-up on Xandikos" "$(cat "$WORK/err")"
    done
    dat "$WORK/x1" '24/05/08 03 1 歯医者' '@@/@@/W2 00 4 ゴミ出し' '24/06/05 00 6 旅行 ▼FROM▼24/06/01'
    : >"$WORK/x2/Quendari.dat"
    sync_in "$WORK/x1"
    sync_in "$WORK/x2"
    [ "$RC" = 0 ] && diff <("$CLI" --dir "$WORK/x1" list) <("$CLI" --dir "$WORK/x2" list) >"$WORK/d" && ok ||
        not_ok "a round trip through Xandikos" "rc $RC: $(cat "$WORK/d" "$WORK/err")"
    kill $XANDIKOS
    wait $XANDIKOS 2>/dev/null
fi

finish
