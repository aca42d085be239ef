#!/usr/bin/env bash
# The README's pictures, made from the real program on a virtual display with
# a window manager, on a fixed day (5 May 2024) and a fixed schedule, driven by
# the keyboard alone: the main window, the setup window with its list in
# words, and the month overview.
#
#   scripts/readme-screenshots.sh build/quendaris [OUTDIR]    (default: docs)
#
# With KDEGLOBALS=FILE the desktop takes its colours from that KDE colour
# file (a dark scheme, say); QT_SCALE_FACTOR is passed on: the same walk then
# shows the windows on a dark desktop or a scaled screen.
# Needs: xvfb xauth openbox xdotool faketime imagemagick
# (WITH_GUI_TOOLS=1 bash scripts/install-deps.sh installs them).
set -eu
if [ $# -lt 1 ] || [ ! -x "$1" ]; then
    echo "usage: $0 /path/to/quendaris [OUTDIR]" >&2
    exit 2
fi
for tool in Xvfb openbox xdotool faketime import iconv; do
    command -v "$tool" >/dev/null || { echo "$0: $tool is missing" >&2; exit 2; }
done
HERE=$(cd "$(dirname "$0")/.." && pwd)
OUT=$(mkdir -p "${2:-$HERE/docs}" && cd "${2:-$HERE/docs}" && pwd)
WORK=$(mktemp -d)
APP=$WORK/app
mkdir -p "$APP" "$WORK/home/.config" "$WORK/runtime"
chmod 700 "$WORK/runtime"
cp "$1" "$APP/quendaris"
if [ -n "${KDEGLOBALS:-}" ]; then
    cp "$KDEGLOBALS" "$WORK/home/.config/kdeglobals"
    export XDG_CURRENT_DESKTOP=KDE KDE_SESSION_VERSION=5
fi

cp932() { printf '%s\r\n' "$@" | iconv -f UTF-8 -t CP932; }
cp932 '24/05/09 02 6 大阪出張 ▼FROM▼24/05/07' '24/05/08 03 1 歯医者 15:30' '24/05/15 00 1 車検' '24/05/22 05 1 レポート提出' \
      '@@/05/20 15 2 母の誕生日' '@@/12/25*00 2 クリスマス' '@@/@@/25 03 3 給料日' '@@/@@/W1 00 4 資源ゴミの日' \
      '@@/@@/B2 00 5 定例会議' '@@/@@/F6 00 5 月末の飲み会' >"$APP/Quendari.dat"
cp932 '[INIT]' 'DSPMESG=0' 'CLNAUTO=0' >"$APP/Quendari.ini"

cleanup() {
    [ -n "${PROGRAM_PID:-}" ] && kill "$PROGRAM_PID" 2>/dev/null
    [ -n "${WM_PID:-}" ] && kill "$WM_PID" 2>/dev/null
    [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null
    rm -rf "$WORK"
}
trap cleanup EXIT

for n in $(seq 181 220); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || { DISPLAY_NUMBER=$n; break; }
done
export DISPLAY=:$DISPLAY_NUMBER HOME=$WORK/home XDG_RUNTIME_DIR=$WORK/runtime
Xvfb "$DISPLAY" -screen 0 1600x1200x24 -nolisten tcp >"$WORK/xvfb.log" 2>&1 &
XVFB_PID=$!
for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done
openbox >"$WORK/openbox.log" 2>&1 &
WM_PID=$!
sleep 1

faketime '2024-05-05 10:00:00' "$APP/quendaris" >"$WORK/program.log" 2>&1 &
PROGRAM_PID=$!

# The newest window of that title, once it is shown.
window() {
    local id
    for _ in $(seq 100); do
        id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | tail -1) && [ -n "$id" ] && { echo "$id"; return; }
        sleep 0.1
    done
    echo "$0: no window \"$1\"" >&2
    cat "$WORK/program.log" >&2
    exit 1
}
keys() { xdotool key --delay 80 "$@"; sleep 0.6; }
shot() { sleep 0.8; import -frame -window "$1" "$OUT/$2"; echo "$OUT/$2"; }

main=$(window QUENDARIS32)
xdotool windowactivate --sync "$main"
shot "$main" screenshot.png

# The month overview by Alt+M, moved to the 8th, a day with lines.
keys alt+m
month=$(window '月間の予定')
keys Right Right Right
shot "$month" month-overview.png
keys Escape

# The setup window by Alt++, its list in words.
xdotool windowactivate --sync "$main"
keys alt+plus
setup=$(window 'クエンダリス３２の登録と設定')
shot "$setup" setup-window.png
