#!/usr/bin/env bash
# What a writing command does before it changes anything: it removes the
# temporary files a killed save left behind, refuses to run when the folder
# cannot be locked against the program, and refuses a text that is no valid
# UTF-8, naming its bytes.
#
#   writer_start_test.sh /path/to/quendaris-cli
set -u
. "$(dirname "$0")/lib.sh" "$@"

DAY=(--date 2024-05-08)
# --- temporary files of a killed save ----------------------------------------------

D=$WORK/stale
dat "$D" '24/05/08 00 1 歯医者'
ini "$D" SAVEHIS=1
cp932 '24/01/01 00 1 前の削除' >"$D/Quendari.his"
# What a save of each file leaves when it is killed before its rename.
stale=(.Quendari.dat.tmp-a1B2c3 .Quendari.dat.tmp-XXXXXX .Quendari.ini.tmp-q9W8e7 .Quendari.his.tmp-000000 .Quendari.bak.tmp-abcdef)
# Names that only look like them: another length, another file, another prefix.
kept=(.Quendari.dat.tmp-abcde .Quendari.dat.tmp-abcdefg Quendari.dat.tmp-abcdef .Quendari.bck.tmp-abcdef .quendari.dat.tmp-abcdef my-notes.txt)
for f in "${stale[@]}" "${kept[@]}"; do printf 'half a save' >"$D/$f"; done

# A reading command leaves them all: it takes no lock, and a save may be running.
run "$D" "${DAY[@]}" list
expect "list leaves every file" 0 <<'EOF'
1	24/05/08 00 1 歯医者
EOF

run_writing "$D" "${DAY[@]}" add once 24/05/09 眼科
expect "add after a killed save" 0 <<<'24/05/09 00 1 眼科'
left=$(cd "$D" && find . -mindepth 1 -printf '%P\n' | LC_ALL=C sort | tr '\n' ' ')
# The add is the first save of the day: it keeps the file as it was in Quendari.bak.
want=$(printf '%s\n' Quendari.bak Quendari.dat Quendari.his Quendari.ini "${kept[@]}" | LC_ALL=C sort | tr '\n' ' ')
if [ "$left" = "$want" ]; then ok; else not_ok "the stale temporary files are gone, the look-alikes kept" "left: $left"$'\n'"want: $want"; fi
same_bytes "the data file holds both entries" "$D/Quendari.dat" '24/05/08 00 1 歯医者' '24/05/09 00 1 眼科'

# A refused change cleans up as well: the lock was taken before the refusal.
printf 'half a save' >"$D/.Quendari.dat.tmp-zzzzzz"
run_writing "$D" "${DAY[@]}" hide 1
expect "hide of a one-off entry is refused" 1 <<'EOF'
--- stderr
quendaris-cli: line 1 is not a repeating entry; only those can be hidden or released
EOF
if [ -e "$D/.Quendari.dat.tmp-zzzzzz" ]; then not_ok "a refused change removes the stale file"; else ok; fi

# --- a folder that cannot be locked -------------------------------------------------------

# The folder's lock is the first thing opened by its own name; a failure to
# open it must stop the writer, which would otherwise run unguarded.
L=$WORK/unlockable
dat "$L" '24/05/08 00 1 歯医者'
for cmd in "add weekly 4 ゴミ出し" "delete 1" "past --delete"; do
    # (On a sanitizer build LeakSanitizer cannot work under ptrace: it is left out there.)
    run_in "$L" env ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" strace -f -o /dev/null -P "$L" -e trace=openat -e inject=openat:error=EACCES:when=1 \
        "$CLI" --dir "$L" "${DAY[@]}" $cmd
    expect "$cmd: the folder cannot be opened for its lock" 2 <<EOF
--- stderr
quendaris-cli: $L: Permission denied
EOF
done

# --- text that is no UTF-8 --------------------------------------------------------------

U=$WORK/invalid
dat "$U" '24/05/08 00 1 歯医者'
refused() {
    local stderr=$1
    shift
    run "$U" "${DAY[@]}" "$@"
    expect "refused: $(printf '%q ' "$@")" 1 <<<"--- stderr
$stderr"
}
refused '予定の文に不正なUTF-8（0xC0 0xAF）が含まれているため登録できません' add once 24/05/09 $'\xc0\xaf'
refused '予定の文に不正なUTF-8（0xED 0xA0 0x80）が含まれているため登録できません' add weekly 4 $'ゴミ\xed\xa0\x80出し'
refused '予定の文に不正なUTF-8（0xE3 0x81）が含まれているため登録できません' add monthly 25 $'給料日\xe3\x81'

finish
