#!/usr/bin/env bash
# A signal that interrupts a system call on the program's files changes
# nothing: every such call is made again. strace makes every other call of a
# kind on those files fail with EINTR (the 1st, 3rd, 5th ...), so each place
# that makes the call meets one interruption, and each command must print
# exactly what it prints undisturbed, with the same status.
#
#   eintr_test.sh /path/to/quendaris-cli
set -u
. "$(dirname "$0")/lib.sh" "$@"

if ! command -v strace >/dev/null; then
    echo "strace is missing (scripts/install-deps.sh installs it)" >&2
    exit 2
fi
# A machine that forbids tracing (a container without ptrace) cannot run these checks at all.
if ! strace -f -o /dev/null true 2>/dev/null; then
    echo "SKIPPED: strace cannot trace processes here (ptrace is not permitted)" >&2
    exit 77
fi

AT=(--date 2024-05-08 --time 09:05)
# On a sanitizer build: LeakSanitizer cannot work under ptrace, and would fail every run under strace.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

G=$WORK/good
dat "$G" '24/05/08 03 1 歯医者' '@@/@@/W4 00 4 ゴミ出し' '24/05/10 02 6 出張 ▼FROM▼24/05/07' '@@/05/09*00 2 隠れた' '24/05/12 05 1 母の日'
ini "$G" GIRLTDY=2 STARTWK=1 BRTHDAY=1990/04/01 DSPMESG=1
# A bad line: the views and the check then speak on stderr as well.
B=$WORK/bad
dat "$B" '24/05/08 00 1 歯医者' '24/05/08x00 1 印が違う'

commands=(today week list check print settings greeting)
calls=(openat read pread64 newfstatat statx flock write close)
# Calls the program must have made on its files, so that the runs above
# really met an interruption of each.
required=(openat pread64 newfstatat write close)
declare -A injected=()

# The program's files, its folder and its output: only calls on these are
# interrupted (the loader's and the C library's own opens are no concern here).
watched() {  # watched DIR CALL
    local p=(-P "$1" -P "$1/Quendari.dat" -P "$1/Quendari.his" -P "$1/Quendari.ini" -P "$WORK/out" -P "$WORK/err")
    printf '%s\n' "${p[@]}"
}

interrupted() {  # interrupted DIR CALL ARGS... : runs the program with CALL interrupted
    local dir=$1 call=$2
    shift 2
    local paths
    mapfile -t paths < <(watched "$dir" "$call")
    (cd "$WORK" && strace -f -o "$WORK/trace" "${paths[@]}" -e trace="$call" -e inject="$call":error=EINTR:when=1+2 \
        "$CLI" --dir "$dir" "$@") >"$WORK/out" 2>"$WORK/err"
    RC=$?
    if grep -q 'INJECTED' "$WORK/trace"; then injected[$call]=1; fi
}

for dir in "$G" "$B"; do
    for cmd in "${commands[@]}"; do
        run "$dir" "${AT[@]}" "$cmd"
        cp "$WORK/out" "$WORK/want.out"
        cp "$WORK/err" "$WORK/want.err"
        want_rc=$RC
        for call in "${calls[@]}"; do
            interrupted "$dir" "$call" "${AT[@]}" "$cmd"
            problems=""
            [ "$RC" = "$want_rc" ] || problems+="exit status $RC, expected $want_rc"$'\n'
            cmp -s "$WORK/out" "$WORK/want.out" || problems+="stdout:"$'\n'"$(diff "$WORK/want.out" "$WORK/out" | head -10)"$'\n'
            cmp -s "$WORK/err" "$WORK/want.err" || problems+="stderr:"$'\n'"$(diff "$WORK/want.err" "$WORK/err" | head -10)"$'\n'
            if [ -z "$problems" ]; then ok; else not_ok "$cmd on $(basename "$dir") with $call interrupted" "$problems"; fi
        done
    done
done

# A writer: its two locks (the lock file and the folder) are taken through
# interruptions, and the change is made as it would be undisturbed.
W=$WORK/writer
for call in openat flock newfstatat close; do
    rm -rf "$W"
    dat "$W" '24/05/08 03 1 歯医者'
    (cd "$WORK" && strace -f -o "$WORK/trace" -P "$XDG_RUNTIME_DIR/QUENDARIS.lock" -P "$W" -P "$WORK/out" \
        -e trace="$call" -e inject="$call":error=EINTR:when=1+2 \
        "$CLI" --dir "$W" "${AT[@]}" add weekly 4 ゴミ出し) >"$WORK/out" 2>"$WORK/err"
    RC=$?
    if grep -q 'INJECTED' "$WORK/trace"; then injected[$call]=1; fi
    expect "add with $call interrupted" 0 <<<'@@/@@/W4 00 4 ゴミ出し'
    same_bytes "add with $call interrupted: the data file" "$W/Quendari.dat" '24/05/08 03 1 歯医者' '@@/@@/W4 00 4 ゴミ出し'
done
required+=(flock)

for call in "${required[@]}"; do
    if [ -n "${injected[$call]:-}" ]; then ok; else not_ok "no $call on the program's files was ever interrupted"; fi
done

finish
