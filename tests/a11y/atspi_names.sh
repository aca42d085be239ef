#!/usr/bin/env bash
# What a screen reader finds: the real program on a virtual display with a
# window manager and its own accessibility bus, every window opened in turn
# and walked over AT-SPI (atspi_names.py). Prints, per window, the controls a
# listener could not tell apart (no name) and the pictures that say nothing;
# exits 1 when there are any. Not part of `make test`: it needs a display
# server, a session bus and about a minute.
#
#   tests/a11y/atspi_names.sh build/quendaris
# Needs: xvfb xauth openbox xdotool dbus-x11 at-spi2-core python3-pyatspi
# (WITH_GUI_TOOLS=1 bash scripts/install-deps.sh installs them).
set -u
if [ $# -ne 1 ] || [ ! -x "$1" ]; then
    echo "usage: $0 /path/to/quendaris" >&2
    exit 2
fi
# The system's own Python, which has the Debian package's bindings.
PYTHON=/usr/bin/python3
for tool in Xvfb openbox xdotool dbus-launch $PYTHON iconv; do
    command -v "$tool" >/dev/null || { echo "$0: $tool is missing" >&2; exit 2; }
done
$PYTHON -c 'import pyatspi' 2>/dev/null || { echo "$0: python3-pyatspi is missing" >&2; exit 2; }

HERE=$(cd "$(dirname "$0")" && pwd)
WORK=$(mktemp -d)
APP=$WORK/app
mkdir -p "$APP" "$WORK/home" "$WORK/runtime"
chmod 700 "$WORK/runtime"
cp "$1" "$APP/quendaris"

# Dates around today, as the program reads the clock itself.
today=$(date +%y/%m/%d)
yesterday=$(date -d yesterday +%y/%m/%d)
cp932() { printf '%s\r\n' "$@" | iconv -f UTF-8 -t CP932; }
# A line for today, a past one (so closing asks), a hidden one (so the
# hidden-entries button has a list), and a repeating one for the week view.
cp932 "$today 00 1 歯医者" "$yesterday 00 1 済んだ会議" '@@/12/25*00 2 ケーキ' '@@/@@/W4 00 4 ゴミ出し' >"$APP/Quendari.dat"
cp932 '[INIT]' 'BRTHDAY=96/08/05' 'DSPMESG=1' 'BIODISP=1' 'CLNAUTO=0' >"$APP/Quendari.ini"
cp932 "$yesterday 00 1 消した予定" >"$APP/Quendari.his"

cleanup() {
    [ -n "${PROGRAM_PID:-}" ] && kill "$PROGRAM_PID" 2>/dev/null
    [ -n "${WM_PID:-}" ] && kill "$WM_PID" 2>/dev/null
    [ -n "${DBUS_SESSION_BUS_PID:-}" ] && kill "$DBUS_SESSION_BUS_PID" 2>/dev/null
    [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null
    rm -rf "$WORK"
}
trap cleanup EXIT

# A display number nobody uses.
for n in $(seq 140 180); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || { DISPLAY_NUMBER=$n; break; }
done
export DISPLAY=:$DISPLAY_NUMBER
Xvfb "$DISPLAY" -screen 0 1280x1024x24 -nolisten tcp >"$WORK/xvfb.log" 2>&1 &
XVFB_PID=$!
for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done
export HOME=$WORK/home XDG_RUNTIME_DIR=$WORK/runtime
eval "$(dbus-launch --sh-syntax)"
openbox >"$WORK/openbox.log" 2>&1 &
WM_PID=$!
sleep 1

QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$APP/quendaris" >"$WORK/program.log" 2>&1 &
PROGRAM_PID=$!

$PYTHON "$HERE/atspi_names.py"
status=$?
if [ $status -ge 2 ]; then
    echo "--- program output" >&2
    cat "$WORK/program.log" >&2
fi
exit $status
