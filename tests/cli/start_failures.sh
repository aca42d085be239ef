#!/usr/bin/env bash
# Both programs refuse to start, with a plain message and a failed status,
# when the CP932 converter cannot be loaded or the data folder cannot be
# locked; never an abort, never a core dump, and nothing is written.
# strace makes the failures: the opening of the converter's module, or of the
# folder for its lock, fails as it would on a broken or crowded system.
#
#   start_failures.sh /path/to/quendaris-cli /path/to/quendaris
set -u
if [ $# -ne 2 ] || [ ! -x "$2" ]; then
    echo "usage: $0 /path/to/quendaris-cli /path/to/quendaris" >&2
    exit 2
fi
PROGRAM=$2
. "$(dirname "$0")/lib.sh" "$1"

if ! command -v strace >/dev/null; then
    echo "strace is missing (scripts/install-deps.sh installs it)" >&2
    exit 2
fi
# A machine that forbids tracing (a container without ptrace) cannot run these checks at all.
if ! strace -f -o /dev/null true 2>/dev/null; then
    echo "SKIPPED: strace cannot trace processes here (ptrace is not permitted)" >&2
    exit 77
fi
# On a sanitizer build: LeakSanitizer cannot work under ptrace, and would fail every run under strace.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
# The converter comes from the C library's module folder, not from one set here.
unset GCONV_PATH
modules=()
while IFS= read -r m; do modules+=(-P "$m"); done < <(find /usr/lib /usr/lib64 /lib -path '*/gconv/CP932.so' 2>/dev/null)
if [ ${#modules[@]} -eq 0 ]; then
    echo "no gconv/CP932.so found: the converter is built into this C library?" >&2
    exit 2
fi
NO_CONVERTER=(strace -f -o /dev/null "${modules[@]}" -e trace=openat -e inject=openat:error=EMFILE)

REASON="cannot convert text between Shift-JIS (CP932) and UTF-8: this system's iconv has no CP932 converter. The converters are the C library's gconv modules (CP932.so, in Debian's package libc6): reinstall libc6, or check GCONV_PATH when it is set"

# strace says so on stderr when it resolves a requested path; that is not the program's.
program_stderr() { grep -v '^strace: Requested path' "$WORK/err" >"$WORK/err.p"; mv "$WORK/err.p" "$WORK/err"; }

# --- the terminal companion ---------------------------------------------------------

D=$WORK/data
dat "$D" '24/05/08 00 1 歯医者'
ini "$D" GIRLTDY=2
for cmd in "today" "week" "list" "check" "settings" "add once 24/05/09 眼科" "delete 1" "--help"; do
    run_in "$D" "${NO_CONVERTER[@]}" "$CLI" --dir "$D" --date 2024-05-08 $cmd
    expect "$cmd without the converter" 2 <<EOF
--- stderr
quendaris-cli: $REASON
EOF
done

# --- the window -------------------------------------------------------------------

# The program keeps its files beside itself, so it gets a folder of its own.
APP=$WORK/app
mkdir -p "$APP"
cp "$PROGRAM" "$APP/quendaris"
dat "$APP" '24/05/08 00 1 歯医者'

# On the offscreen platform no box can be seen or answered: the message goes
# to stderr only, and a hang (a box waiting) is a failure of its own.
window() { QT_QPA_PLATFORM=offscreen timeout 60 "$@"; }

run_in "$APP" window "${NO_CONVERTER[@]}" "$APP/quendaris"
expect "the window without the converter" 1 <<EOF
--- stderr
quendaris: 文字コードの変換（シフトJIS ⇔ UTF-8）が使えないため、起動できません。
$REASON
EOF

# The folder's lock is the first thing it opens by the folder's own name.
run_in "$APP" window strace -f -o /dev/null -P "$APP/" -e trace=openat -e inject=openat:error=EACCES:when=1 "$APP/quendaris"
program_stderr
expect "the window with a folder that cannot be locked" 1 <<EOF
--- stderr
quendaris: $APP/: Permission denied
EOF

finish
