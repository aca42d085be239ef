# Shared by the terminal companion's test scripts: sourced after CLI is set.
# Runs quendaris-cli the way a user would, on data folders made here, and
# compares whole outputs (stdout, stderr, exit status) with the expected text.
# Fixtures are written as UTF-8 and turned into CP932 with iconv; the program
# prints UTF-8, so the expected texts are UTF-8 too.
#
# A script sources it as:  . "$(dirname "$0")/lib.sh" "$@"

if [ $# -ne 1 ] || [ ! -x "$1" ]; then
    echo "usage: $0 /path/to/quendaris-cli" >&2
    exit 2
fi
CLI=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
# A private home and lock folder: nothing here touches the user's own.
export HOME="$WORK/no-home" LC_ALL=C XDG_RUNTIME_DIR="$WORK/runtime"
mkdir -p "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

passed=0
failed=0

EMPTY_MSG='スケジュールが空です．「スケジュールの登録」画面で確認してください.'
BAD_MSG='不正な形式の予定データが含まれています．「スケジュールの登録」画面で確認してください.'

# --- helpers -------------------------------------------------------------------

ok() { passed=$((passed + 1)); }
not_ok() {
    failed=$((failed + 1))
    printf 'FAIL: %s\n' "$1"
    if [ $# -gt 1 ]; then printf '%s\n' "$2" | head -40 | sed 's/^/    /'; fi
}

# dat DIR LINE... : a data file of these lines, CP932 with CR LF.
dat() {
    mkdir -p "$1"
    local dir=$1
    shift
    if [ $# -eq 0 ]; then : >"$dir/Quendari.dat"; return; fi
    printf '%s\r\n' "$@" | iconv -f UTF-8 -t CP932 >"$dir/Quendari.dat" || not_ok "fixture $dir is not CP932-clean"
}

# raw DIR FORMAT : a data file of exact bytes (printf escapes).
raw() {
    mkdir -p "$1"
    # shellcheck disable=SC2059
    printf -- "$2" >"$1/Quendari.dat"
}

# ini DIR KEY=VALUE... : a settings file with these keys in [INIT].
ini() {
    mkdir -p "$1"
    local dir=$1
    shift
    { printf '[INIT]\r\n'; printf '%s\r\n' "$@"; } >"$dir/Quendari.ini"
}

# cp932 LINE... : the bytes of these lines as the program stores them.
cp932() { printf '%s\r\n' "$@" | iconv -f UTF-8 -t CP932; }

# same_bytes NAME FILE LINE... : FILE holds exactly these lines.
same_bytes() {
    local name=$1 file=$2
    shift 2
    if cmp -s "$file" <(cp932 "$@"); then ok; else not_ok "$name" "$(od -c "$file" | head -20)"; fi
}

# What a folder holds, down to inode, size, modification time and content.
snapshot() {
    find "$1" -mindepth 1 -printf '%P %y %i %s %T@\n' -type f -exec sha256sum {} +
}

# run_in DIR CMD... : runs CMD (in $CWD when set) with stdout/stderr to files,
# sets RC, and checks that DIR is unchanged afterwards.
run_in() {
    local dir=$1
    shift
    local before after
    before=$(snapshot "$dir")
    (cd "${CWD:-$WORK}" && "$@") >"$WORK/out" 2>"$WORK/err"
    RC=$?
    after=$(snapshot "$dir")
    if [ "$before" = "$after" ]; then
        ok
    else
        not_ok "$* changed $dir" "$(diff <(echo "$before") <(echo "$after"))"
    fi
}

# run DIR ARGS... : the program on the folder DIR.
run() {
    local dir=$1
    shift
    run_in "$dir" "$CLI" --dir "$dir" "$@"
}

# expect NAME STATUS <<EOF : compares the last run with the text on stdin:
# the expected stdout, then a line "--- stderr" and the expected stderr.
expect() {
    local name=$1 want_rc=$2
    awk -v o="$WORK/want_out" -v e="$WORK/want_err" '
        BEGIN { f = o; printf "" > o; printf "" > e }
        $0 == "--- stderr" { f = e; next }
        { print > f }'
    local problems=""
    [ "$RC" = "$want_rc" ] || problems+="exit status $RC, expected $want_rc"$'\n'
    cmp -s "$WORK/out" "$WORK/want_out" || problems+="stdout:"$'\n'"$(diff "$WORK/want_out" "$WORK/out")"$'\n'
    cmp -s "$WORK/err" "$WORK/want_err" || problems+="stderr:"$'\n'"$(diff "$WORK/want_err" "$WORK/err")"$'\n'
    if [ -z "$problems" ]; then ok; else not_ok "$name" "$problems"; fi
}

# run_writing DIR ARGS... : like run, for a command that is meant to change DIR.
run_writing() {
    local dir=$1
    shift
    (cd "$WORK" && "$CLI" --dir "$dir" "$@") >"$WORK/out" 2>"$WORK/err"
    RC=$?
}

# Makes tabs and NUL bytes of the last stdout visible for comparison.
show_tabs() { sed 's/\t/<TAB>/g' "$WORK/out" >"$WORK/out.t" && mv "$WORK/out.t" "$WORK/out"; }
show_nuls() { tr '\0' '~' <"$WORK/out" >"$WORK/out.t" && mv "$WORK/out.t" "$WORK/out"; }

# hold_as_window PATH... : a process that looks like the running window to a
# writer (its name is "quendaris") holds the lock on each file or folder,
# until release_window. A writer refuses at once then, rather than wait.
hold_as_window() {
    rm -f "$WORK/window.ready"
    /usr/bin/python3 - "$WORK/window.ready" "$@" <<'PY' &
import ctypes, fcntl, os, signal, sys
ctypes.CDLL(None).prctl(15, b"quendaris", 0, 0, 0)  # PR_SET_NAME: the name the lock table's reader sees
fds = [os.open(p, os.O_RDONLY if os.path.isdir(p) else os.O_RDWR | os.O_CREAT, 0o600) for p in sys.argv[2:]]
for fd in fds:
    fcntl.flock(fd, fcntl.LOCK_EX)
open(sys.argv[1], "w").close()
signal.pause()
PY
    WINDOW_PID=$!
    while [ ! -e "$WORK/window.ready" ]; do sleep 0.05; done
}
release_window() {
    kill "$WINDOW_PID"
    wait "$WINDOW_PID" 2>/dev/null
}

# Prints the tally; the script's exit status.
finish() {
    echo "$passed passed, $failed failed"
    [ "$failed" -eq 0 ]
}
