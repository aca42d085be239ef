# The pass/fail tally of the shell tests that check files and programs rather
# than quendaris-cli's output (those use cli/lib.sh). Sourced; `finish` is the
# script's last line.
passed=0
failed=0
ok() { passed=$((passed + 1)); }
not_ok() {
    failed=$((failed + 1))
    printf 'FAIL: %s\n' "$1"
    if [ $# -gt 1 ]; then printf '%s\n' "$2" | head -40 | sed 's/^/    /'; fi
}
check() {  # check NAME COMMAND...: passes when the command succeeds
    local name=$1
    shift
    local out
    if out=$("$@" 2>&1); then ok; else not_ok "$name" "$out"; fi
}
same() {  # same NAME GOT WANT
    if [ "$2" = "$3" ]; then ok; else not_ok "$1" "got:  $2"$'\n'"want: $3"; fi
}
finish() {
    echo "$passed passed, $failed failed"
    [ "$failed" -eq 0 ]
}
