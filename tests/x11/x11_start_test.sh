#!/usr/bin/env bash
# The real program started on an X display (Xvfb), as at login: while the
# main window is built, other threads read the data file, set up fontconfig,
# search the icon theme and draw the program's icon. The start must reach its
# first paint with nothing said on stderr (Qt warns there of a picture made
# on the wrong thread) and give the window manager the icon at its four
# sizes. Once with no desktop named, once as GNOME (whose icon theme has the
# arrows). Skipped (77) without Xvfb.
#
#   x11_start_test.sh /path/to/quendaris
set -u
if [ $# -ne 1 ] || [ ! -x "$1" ]; then
    echo "usage: $0 QUENDARIS" >&2
    exit 2
fi
PROGRAM=$1

. "$(dirname "$0")/../started.sh"
command -v Xvfb >/dev/null || skip "Xvfb is not installed (scripts/install-deps.sh installs it)"
command -v xprop >/dev/null && command -v xwininfo >/dev/null || skip "xprop and xwininfo are not installed (x11-utils)"
. "$(dirname "$0")/../tally.sh"

exec 3>"$WORK/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >"$WORK/xvfb.log" 2>&1 &
PIDS+=($!)
exec 3>&-
for _ in $(seq 100); do [ -s "$WORK/display" ] && break; sleep 0.1; done
[ -s "$WORK/display" ] || skip "Xvfb did not start: $(tail -3 "$WORK/xvfb.log")"
DISPLAY_NAME=:$(head -1 "$WORK/display")

# One start in a folder of its own: start_once NAME DESKTOP (empty: none named).
start_once() {
    local name=$1 desktop=$2
    local app=$WORK/$name
    mkdir -p "$app/home" "$app/runtime"
    chmod 700 "$app/runtime"
    cp "$PROGRAM" "$app/quendaris"
    printf '[INIT]\r\nDSPMESG=0\r\n' >"$app/Quendari.ini"
    # A line for every day, so today's list holds it whatever the date.
    printf '@@/@@/@@ 00 4 every day\r\n' >"$app/Quendari.dat"
    env -i PATH="$PATH" HOME="$app/home" LANG=C.UTF-8 XDG_RUNTIME_DIR="$app/runtime" DISPLAY="$DISPLAY_NAME" \
        ${desktop:+XDG_CURRENT_DESKTOP=$desktop} QUENDARIS_STARTUP_TRACE=1 \
        ${ASAN_OPTIONS:+ASAN_OPTIONS=$ASAN_OPTIONS} ${LSAN_OPTIONS:+LSAN_OPTIONS=$LSAN_OPTIONS} ${UBSAN_OPTIONS:+UBSAN_OPTIONS=$UBSAN_OPTIONS} \
        "$app/quendaris" >"$app/out" 2>"$app/err" &
    local pid=$!
    PIDS+=($pid)
    for _ in $(seq 200); do
        grep -q '^quendaris-startup: first paint ' "$app/err" && break
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    if grep -q '^quendaris-startup: first paint ' "$app/err"; then ok; else not_ok "$name: the first paint was not reached" "$(cat "$app/err")"; fi
    sleep 0.5
    local said
    said=$(grep -v '^quendaris-startup: ' "$app/err")
    if [ -z "$said" ]; then ok; else not_ok "$name: the start said something on stderr" "$said"; fi

    # The window manager's icon: width, height and pixels, for 16, 32, 64 and 128.
    local window
    window=$(xwininfo -display "$DISPLAY_NAME" -root -tree | awk '/"QUENDARIS32"/ && / [0-9]+x[0-9]+\+/ { print $1; exit }')
    local sizes
    sizes=$(xprop -display "$DISPLAY_NAME" -len 100000000 -id "$window" -f _NET_WM_ICON 32c _NET_WM_ICON 2>&1 |
        sed 's/^[^=]*= //' | tr -d ' ' | tr ',' '\n' |
        awk 'NR == at { w = $1 } NR == at + 1 { printf "%s%dx%d", (n++ ? " " : ""), w, $1; at += 2 + w * $1 } BEGIN { at = 1 }')
    same "$name: the icon's sizes" "$sizes" "16x16 32x32 64x64 128x128"
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
}

start_once plain ""
start_once gnome GNOME

finish
