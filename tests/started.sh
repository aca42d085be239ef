# Sourced by the shell tests that start programs of their own (a display
# server, a compositor, the program itself): WORK is a folder of the test's
# own and PIDS the programs started, both gone when the test ends; skip
# ends the test as skipped (77), saying why.
WORK=$(mktemp -d)
PIDS=()
cleanup() {
    for pid in "${PIDS[@]}"; do kill "$pid" 2>/dev/null; done
    for pid in "${PIDS[@]}"; do wait "$pid" 2>/dev/null; done
    rm -rf "$WORK"
}
trap cleanup EXIT
skip() {
    echo "SKIPPED: $1" >&2
    exit 77
}
