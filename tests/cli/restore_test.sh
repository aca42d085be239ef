#!/usr/bin/env bash
# history and restore: the history's lines numbered newest first, a line
# brought back to its sorted place in the data file while the history stays
# byte for byte as it was, and every refusal leaving the folder untouched.
#
#   restore_test.sh /path/to/quendaris-cli
set -u
. "$(dirname "$0")/lib.sh" "$@"

DAY=(--date 2024-05-08)
STILL='同じ予定がスケジュールに登録されているため、復元しません'
UNREADABLE='この行は予定として読み込めないため、復元できません'

D=$WORK/restore
dat "$D" '@@/@@/15 00 3 給料日'
HIS=('24/01/01 00 1 oldest' '@@/12/25*00 2 ケーキ' '98/02/29 00 1 閏日' '@@/@@/25 00 X 読めない行' '24/05/20 03 1 歯医者')
cp932 "${HIS[@]}" >"$D/Quendari.his"

run "$D" history
show_tabs
expect "history: newest first, numbered from 1" 0 <<'EOF'
1<TAB>24/05/20 03 1 歯医者
2<TAB>@@/@@/25 00 X 読めない行
3<TAB>98/02/29 00 1 閏日
4<TAB>@@/12/25*00 2 ケーキ
5<TAB>24/01/01 00 1 oldest
EOF

run_writing "$D" "${DAY[@]}" restore 1
expect "restore 1" 0 <<<'24/05/20 03 1 歯医者'
same_bytes "restore 1: at its sorted place" "$D/Quendari.dat" '24/05/20 03 1 歯医者' '@@/@@/15 00 3 給料日'
same_bytes "restore 1: the history is untouched" "$D/Quendari.his" "${HIS[@]}"

# A hidden entry comes back hidden.
run_writing "$D" "${DAY[@]}" restore 4
expect "restore 4" 0 <<<'@@/12/25*00 2 ケーキ'
same_bytes "restore 4: hidden" "$D/Quendari.dat" '24/05/20 03 1 歯医者' '@@/12/25*00 2 ケーキ' '@@/@@/15 00 3 給料日'
run "$D" check
expect "restore 4: check counts it hidden" 0 <<<'hidden: 1'

# Refusals: the editor's own message or ours, exit 1, the folder as it was.
run "$D" "${DAY[@]}" restore 1
expect "restore 1 again: still stored" 1 <<<"--- stderr
$STILL"
run "$D" "${DAY[@]}" restore 3
expect "restore 3: the editor refuses the date" 1 <<'EOF'
--- stderr
入力された年月日は不正な日付です
EOF
run "$D" "${DAY[@]}" restore 2
expect "restore 2: not an entry" 1 <<<"--- stderr
$UNREADABLE"

# Numbers that name no line of `history`.
run "$D" "${DAY[@]}" restore 6
expect "restore 6" 2 <<'EOF'
--- stderr
quendaris-cli: there is no line 6 in the history; it has 5
EOF
run "$D" "${DAY[@]}" restore 0
expect "restore 0" 2 <<'EOF'
--- stderr
quendaris-cli: restore needs the line number N of 'history', from 1
Try 'quendaris-cli --help'.
EOF
run "$D" "${DAY[@]}" restore
expect "restore without N" 2 <<'EOF'
--- stderr
quendaris-cli: restore needs the line number N of 'history'
Try 'quendaris-cli --help'.
EOF

# Hidden in one file and shown in the other, an entry is the same entry: no second of it.
H=$WORK/hidden-twin
dat "$H" '@@/12/25*00 2 ケーキ' '@@/@@/15 00 3 給料日'
cp932 '@@/@@/15*00 3 給料日' '@@/12/25 00 2 ケーキ' >"$H/Quendari.his"
for n in 1 2; do
    run "$H" "${DAY[@]}" restore $n
    expect "restore $n: stored with the other mark" 1 <<<"--- stderr
$STILL"
done

# A line that is no Shift-JIS (a stray byte, a lead byte cut off) is refused like a tab.
B=$WORK/bad-bytes
dat "$B" '@@/@@/15 00 3 給料日'
printf '24/05/20 00 1 a\x80b\r\n24/05/21 00 1 end\x82\r\n' >"$B/Quendari.his"
for n in 1 2; do
    run "$B" "${DAY[@]}" restore $n
    byte=$([ $n = 1 ] && echo 0x82 || echo 0x80)
    expect "restore $n: no Shift-JIS" 1 <<<"--- stderr
予定の文にシフトＪＩＳとして読めないバイト（$byte）が含まれているため登録できません"
done

# No history: nothing to list, nothing to restore.
E=$WORK/no-history
dat "$E" '@@/@@/15 00 3 給料日'
run "$E" history
expect "history without a file" 0 </dev/null
run "$E" "${DAY[@]}" restore 1
expect "restore without a history" 2 <<'EOF'
--- stderr
quendaris-cli: there is no line 1 in the history; it has 0
EOF
if [ -e "$E/Quendari.his" ]; then not_ok "restore made a history file"; else ok; fi

# A history that cannot be read is named with the system's reason.
mkdir "$E/Quendari.his"
run "$E" history
expect "history that is a folder" 2 <<EOF
--- stderr
quendaris-cli: $E/Quendari.his: Is a directory
EOF
run "$E" "${DAY[@]}" restore 1
expect "restore from a history that is a folder" 2 <<EOF
--- stderr
quendaris-cli: $E/Quendari.his: Is a directory
EOF

finish
