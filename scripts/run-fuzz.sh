#!/usr/bin/env bash
# Runs every fuzz target in FOLDER for SECONDS each, starting from the inputs
# kept in fuzz/corpus/<target>. Inputs that reach new code are merged into
# that corpus; a crash is saved there too (crash-*), so make test replays it
# until it is fixed.
#
#   run-fuzz.sh FOLDER SECONDS
set -euo pipefail
cd "$(dirname "$0")/.."
folder=$1
seconds=$2
status=0
# The settings and editor targets save files at every run: on a memory file
# system the flush to disk costs nothing.
[ -d /dev/shm ] && [ -w /dev/shm ] && export TMPDIR=/dev/shm
for fuzzer in "$folder"/fuzz_*; do
    target=${fuzzer##*/fuzz_}
    corpus=fuzz/corpus/$target
    found=$(mktemp -d)
    mkdir -p "$corpus"
    echo "== $target: $seconds s"
    if ! "$fuzzer" -max_total_time="$seconds" -max_len=8192 -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix="$corpus/" -print_final_stats=1 "$found" "$corpus" 2>"$found.log"; then
        status=1
        tail -40 "$found.log"
    fi
    grep -E '^stat::(number_of_executed_units|peak_rss_mb|new_units_added)' "$found.log" || true
    before=$(find "$corpus" -type f | wc -l)
    "$fuzzer" -merge=1 -artifact_prefix="$corpus/" "$corpus" "$found" >/dev/null 2>&1 || true
    echo "   corpus: $before -> $(find "$corpus" -type f | wc -l) inputs"
    rm -rf "$found" "$found.log"
done
exit $status
