#!/usr/bin/env bash
# past and past --delete: the entries the closing question offers, and their
# removal with the history file written first. Removals are checked down to
# the bytes of the data and history files.
#
#   past_test.sh /path/to/quendaris-cli
set -u
. "$(dirname "$0")/lib.sh" "$@"

# The file is out of order on purpose: the question lists the stored list's order.
# Kept: today, a recurring line, a hand-edited recurring line with a real date,
# a line whose kind is not a digit, and a period that ends tomorrow.
fixture() {
    dat "$1" \
        '24/05/07 00 1 歯医者' \
        '@@/@@/W1 00 4 毎週の掃除' \
        '24/04/01 00 6 旅行 ▼FROM▼24/03/30' \
        '24/05/08 00 1 今日の会議' \
        '24/05/01 00 3 手で直した行' \
        '24/05/06 00 x 種類が読めない行' \
        '24/05/09 00 6 出張 ▼FROM▼24/05/01' \
        '95/06/01*00 1 隠した昔の予定'
}
KEPT=('24/05/01 00 3 手で直した行' '24/05/06 00 x 種類が読めない行' '24/05/08 00 1 今日の会議'
      '24/05/09 00 6 出張 ▼FROM▼24/05/01' '@@/@@/W1 00 4 毎週の掃除')

# --- past: what the question would list ---------------------------------------

D=$WORK/list
fixture "$D"
run "$D" --date 2024-05-08 past
expect "past lists the past lines in list order, exit 1" 1 <<'EOF'
24/04/01 00 6 旅行 ▼FROM▼24/03/30
24/05/07 00 1 歯医者
95/06/01*00 1 隠した昔の予定
EOF

run "$D" --date 2024-03-01 past
expect "past: a day when only 1995 is past" 1 <<'EOF'
95/06/01*00 1 隠した昔の予定
EOF

D=$WORK/none
dat "$D" '24/05/08 00 1 今日の会議' '@@/@@/W1 00 4 毎週の掃除'
run "$D" --date 2024-05-08 past
expect "past: nothing past, exit 0" 0 </dev/null
mkdir -p "$WORK/no-data"
run "$WORK/no-data" --date 2024-05-08 past
expect "past: no data file" 0 </dev/null

# --- past --delete --------------------------------------------------------------

D=$WORK/delete-with-history
fixture "$D"
ini "$D" SAVEHIS=1
cp932 '24/01/01 00 1 前の削除' >"$D/Quendari.his"
run_writing "$D" --date 2024-05-08 past --delete
expect "delete with history: prints how many" 0 <<'EOF'
removed 3
EOF
same_bytes "delete with history: data file keeps the rest, sorted" "$D/Quendari.dat" "${KEPT[@]}"
same_bytes "delete with history: appended after the old lines, in list order" "$D/Quendari.his" \
    '24/01/01 00 1 前の削除' '24/04/01 00 6 旅行 ▼FROM▼24/03/30' '24/05/07 00 1 歯医者' '95/06/01*00 1 隠した昔の予定'
run "$D" --date 2024-05-08 past --delete
expect "delete again: nothing left, nothing written" 0 <<'EOF'
removed 0
EOF

D=$WORK/delete-without-history
fixture "$D"
run_writing "$D" --date 2024-05-08 past --delete
expect "delete without history setting" 0 <<'EOF'
removed 3
EOF
same_bytes "delete without history: data file" "$D/Quendari.dat" "${KEPT[@]}"
if [ -e "$D/Quendari.his" ]; then not_ok "delete without history created Quendari.his"; else ok; fi

# --- refusals: nothing is written -------------------------------------------------

D=$WORK/history-is-folder
fixture "$D"
ini "$D" SAVEHIS=1
mkdir "$D/Quendari.his"
run "$D" --date 2024-05-08 past --delete
expect "delete: history file that is a folder" 2 <<EOF
--- stderr
quendaris-cli: 削除する予定を履歴ファイル Quendari.his に書き込めなかったため、この変更を取り消しました。
quendaris-cli: $D/Quendari.his: Is a directory
EOF

D=$WORK/running
fixture "$D"
hold_as_window "$XDG_RUNTIME_DIR/QUENDARIS.lock"
run "$D" --date 2024-05-08 past --delete
expect "delete while the program runs" 2 <<'EOF'
--- stderr
quendaris-cli: the program is running; close it or use the window
EOF
run "$D" --date 2024-05-08 past
expect "listing while the program runs" 1 <<'EOF'
24/04/01 00 6 旅行 ▼FROM▼24/03/30
24/05/07 00 1 歯医者
95/06/01*00 1 隠した昔の予定
EOF
release_window

run "$D" --date 2024-05-08 past extra
expect "past: no positional arguments" 2 <<'EOF'
--- stderr
quendaris-cli: unexpected argument extra
Try 'quendaris-cli --help'.
EOF

finish
