#!/usr/bin/env bash
# autostart on|off: the status tells whether the entry was written or
# removed, also when the output cannot be written; what a killed save left in
# the autostart folder goes at the next run; and a copy that cannot tell its
# own folder refuses rather than take the current one.
#
#   autostart_test.sh /path/to/quendaris-cli
set -u
. "$(dirname "$0")/lib.sh" "$@"

# A copy of its own, beside a program for the entry to start.
APP=$WORK/app
mkdir -p "$APP"
cp "$CLI" "$APP/quendaris-cli"
printf '#!/bin/sh\n' >"$APP/quendaris"
chmod +x "$APP/quendaris"
AUTOSTART=$HOME/.config/autostart
ENTRY=$AUTOSTART/quendaris32.desktop
app() { (cd "$WORK" && "$APP/quendaris-cli" "$@") >"$WORK/out" 2>"$WORK/err"; RC=$?; }

# --- an output that cannot be written ------------------------------------------------------

(cd "$WORK" && "$APP/quendaris-cli" autostart on >/dev/full 2>"$WORK/err"); RC=$?
: >"$WORK/out"
expect "autostart on > /dev/full: written, with a warning" 0 <<'EOF'
--- stderr
quendaris-cli: warning: the change was saved, but the output could not be written: No space left on device
EOF
grep -qxF "Exec=\"$APP/quendaris\"" "$ENTRY" && ok || not_ok "autostart on > /dev/full wrote no entry"
(cd "$WORK" && "$APP/quendaris-cli" autostart off >/dev/full 2>"$WORK/err"); RC=$?
expect "autostart off > /dev/full: removed, with a warning" 0 <<'EOF'
--- stderr
quendaris-cli: warning: the change was saved, but the output could not be written: No space left on device
EOF
[ ! -e "$ENTRY" ] && ok || not_ok "autostart off > /dev/full left the entry"

# --- what a killed save left behind ------------------------------------------------------

for choice in on off; do
    printf 'half an entry' >"$AUTOSTART/.quendaris32.desktop.tmp-a1B2c3"
    printf 'not ours' >"$AUTOSTART/.other.desktop.tmp-a1B2c3"
    app autostart $choice
    [ "$RC" = 0 ] && ok || not_ok "autostart $choice: exit $RC" "$(cat "$WORK/err")"
    left=$(cd "$AUTOSTART" && find . -mindepth 1 -printf '%P\n' | LC_ALL=C sort | tr '\n' ' ')
    want=$([ $choice = on ] && echo '.other.desktop.tmp-a1B2c3 quendaris32.desktop ' || echo '.other.desktop.tmp-a1B2c3 ')
    [ "$left" = "$want" ] && ok || not_ok "autostart $choice removes the stale entry only" "left: $left"
done

# --- no folder of its own to be found --------------------------------------------------------

if strace -f -o /dev/null true 2>/dev/null; then
    # A copy for the whole system (its folder is not the user's) whose own path cannot be read.
    SYS=$WORK/system
    mkdir -p "$SYS" "$WORK/cwd"
    cp "$CLI" "$SYS/quendaris-cli"
    chmod 555 "$SYS"
    if [ "$(id -u)" = 0 ]; then chown nobody "$SYS"; fi
    # Only the look at /proc/self/exe fails; strace's own note on that path, and
    # a sanitizer build's (its runtime reads the path too), are not the program's.
    no_exe() {
        (cd "$WORK/cwd" && env "ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" strace -f -o /dev/null -P /proc/self/exe \
            -e trace=readlink,readlinkat -e inject=readlink,readlinkat:error=EACCES "$SYS/quendaris-cli" "$@") >"$WORK/out" 2>"$WORK/err"
        RC=$?
        grep -v -e '^strace: Requested path' -e '^==[0-9]*==WARNING: reading executable name failed' "$WORK/err" >"$WORK/err.p"
        mv "$WORK/err.p" "$WORK/err"
    }
    for cmd in "add once 24/05/09 眼科" "today" "autostart on"; do
        # shellcheck disable=SC2086
        no_exe --date 2024-05-08 $cmd
        expect "$cmd without the program's own path" 2 <<'EOF'
--- stderr
quendaris-cli: cannot find the program's own folder: /proc/self/exe: Permission denied
EOF
    done
    left=$(find "$WORK/cwd" -mindepth 1 | wc -l)
    [ "$left" = 0 ] && ok || not_ok "nothing is written into the current folder" "$(ls -A "$WORK/cwd")"
else
    echo "skipped: strace cannot trace here, so the program's own path cannot be made unreadable"
fi

finish
