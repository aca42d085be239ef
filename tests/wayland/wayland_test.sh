#!/usr/bin/env bash
# The program on Wayland with no X server: weston's headless backend as the
# compositor, only WAYLAND_DISPLAY set. The window test checks sizes and
# places there; the real program must start natively and run (it holds its
# lock, so the companion refuses to write). Skipped (77) where weston or Qt's
# Wayland plugin cannot run.
#
#   wayland_test.sh /path/to/quendaris /path/to/quendaris-cli /path/to/wayland_windows_test
set -u
if [ $# -ne 3 ] || [ ! -x "$1" ] || [ ! -x "$2" ] || [ ! -x "$3" ]; then
    echo "usage: $0 QUENDARIS QUENDARIS_CLI WAYLAND_WINDOWS_TEST" >&2
    exit 2
fi
PROGRAM=$1
CLI=$2
WINDOWS_TEST=$3

. "$(dirname "$0")/../started.sh"
command -v weston >/dev/null || skip "weston is not installed (scripts/install-deps.sh installs it)"
ls /usr/lib/*/qt6/plugins/platforms/libqwayland-generic.so >/dev/null 2>&1 || skip "Qt's Wayland plugin is not installed (qt6-wayland)"

RUNTIME=$WORK/runtime
mkdir -p "$RUNTIME" "$WORK/home"
chmod 700 "$RUNTIME"
env -u DISPLAY -u WAYLAND_DISPLAY XDG_RUNTIME_DIR="$RUNTIME" \
    weston --backend=headless-backend.so --socket=wl-test --idle-time=0 >"$WORK/weston.log" 2>&1 &
PIDS+=($!)
for _ in $(seq 100); do [ -S "$RUNTIME/wl-test" ] && break; sleep 0.1; done
[ -S "$RUNTIME/wl-test" ] || skip "weston's headless backend did not start: $(tail -3 "$WORK/weston.log")"

# Only what a Wayland session without X11 sets.
SESSION=(env -i PATH="$PATH" HOME="$WORK/home" LANG=C.UTF-8 XDG_RUNTIME_DIR="$RUNTIME" WAYLAND_DISPLAY=wl-test)
# A sanitizer build's options (make test SANITIZE=1) go along, suppressions
# included. Qt draws through Mesa's EGL driver here, which is unloaded before
# the leak check: only the slow unwinder sees past it to the library that called it.
[ -n "${ASAN_OPTIONS:-}" ] && SESSION+=("ASAN_OPTIONS=$ASAN_OPTIONS:fast_unwind_on_malloc=0")
[ -n "${LSAN_OPTIONS:-}" ] && SESSION+=("LSAN_OPTIONS=$LSAN_OPTIONS")
[ -n "${UBSAN_OPTIONS:-}" ] && SESSION+=("UBSAN_OPTIONS=$UBSAN_OPTIONS")
. "$(dirname "$0")/../tally.sh"


if out=$("${SESSION[@]}" QT_QPA_PLATFORM=wayland "$WINDOWS_TEST" 2>&1); then ok; else not_ok "the windows on Wayland" "$out"; fi

# The real program, in a folder of its own (its files live beside it), with
# nothing that names a platform: it must choose Wayland by itself, and run
# until it is ended.
APP=$WORK/app
mkdir -p "$APP"
cp "$PROGRAM" "$APP/quendaris"
printf '[INIT]\r\nDSPMESG=0\r\n' >"$APP/Quendari.ini"
"${SESSION[@]}" "$APP/quendaris" >"$WORK/out" 2>"$WORK/err" &
pid=$!
PIDS+=($pid)
running=no
# The lock is taken before the windows are made; looked at from outside, so
# the test never holds it while the program starts.
for _ in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || break
    if ls -l "/proc/$pid/fd" 2>/dev/null | grep -q 'QUENDARIS.lock'; then running=yes; break; fi
    sleep 0.1
done
sleep 1
if [ $running = yes ]; then
    "$CLI" --dir "$APP" add once 24/05/20 x >/dev/null 2>"$WORK/cli-err"
    grep -q 'the program is running' "$WORK/cli-err" || running=no
fi
if [ $running = yes ] && kill -0 "$pid" 2>/dev/null; then ok; else
    not_ok "the program did not start on Wayland" "$(cat "$WORK/err")"
fi
if grep -qiE 'xcb|could not connect|platform plugin' "$WORK/err"; then not_ok "the program complained about its platform" "$(cat "$WORK/err")"; else ok; fi

finish
