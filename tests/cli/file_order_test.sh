#!/usr/bin/env bash
# The views read the data file's lines in the file's order and sort only what
# they show. Whatever the order of a hand-edited file, they must show what the
# window shows once it has loaded (and so sorted) the file: each scan stops at
# its first bad line in the sorted order, and lines equal but for letter case
# keep the file's order.
#
#   file_order_test.sh /path/to/quendaris-cli
set -u
. "$(dirname "$0")/lib.sh" "$@"

# --- a shuffled file with bad lines --------------------------------------------
# Sorted, the lines run 24/05/08, 24/05/09, 24/05/10, 24/05/20, 24/05/32,
# @@/05/08, @@/05/10, @@/@@/08, @@/@@/W4: the scan of entries due today stops
# at the kind X (so ゴミ is not listed), the week's stored entries at 24/05/32
# (so 花 is not listed).

shuffled=(
    '@@/@@/W4 00 4 ゴミ'
    '24/05/10 03 1 会議'
    '24/05/08 00 1 歯医者'
    '@@/@@/08 00 X 壊れ'
    '24/05/20 00 6 旅 ▼FROM▼24/05/01'
    '24/05/09 00 1 明日'
    '@@/05/08 00 2 記念'
    '24/05/32 00 1 ない日'
    '@@/05/10 00 2 花'
)
D=$WORK/shuffled
dat "$D" "${shuffled[@]}"
# The same lines ending in LF, in CR and in nothing at all.
E=$WORK/line-ends
mkdir -p "$E"
printf '%s\n' "${shuffled[@]:0:3}" | iconv -f UTF-8 -t CP932 >"$E/Quendari.dat"
printf '%s\r' "${shuffled[@]:3:3}" | iconv -f UTF-8 -t CP932 >>"$E/Quendari.dat"
printf '%s\r\n' "${shuffled[@]:6:2}" | iconv -f UTF-8 -t CP932 >>"$E/Quendari.dat"
printf '%s' "${shuffled[8]}" | iconv -f UTF-8 -t CP932 >>"$E/Quendari.dat"

for dir in "$D" "$E"; do
    run "$dir" --date 2024-05-08 today
    expect "today on $(basename "$dir"): each scan stops at its own first bad line as sorted" 1 <<EOF
歯医者
記念
旅 ▼FROM▼24/05/01
[後 2日] 会議
--- stderr
$BAD_MSG
EOF

    run "$dir" --date 2024-05-08 --headers week
    show_tabs
    expect "week on $(basename "$dir"): the stored entries stop at the first bad date as sorted" 1 <<EOF
24/05/09 00 1 <TAB>[2024/05/09木曜]◇ 明日
24/05/10 03 1 <TAB>[2024/05/10金曜]◇ 会議
--- stderr
$BAD_MSG
EOF
done

# --- lines equal but for letter case keep the file's order --------------------------
# The period with "▼from▼" has no start date, so the notice scan stops at it;
# equal to it but for case, the good periods before it in the file are
# announced and the one after it is not.

D=$WORK/case
dat "$D" \
    '24/05/08 00 1 MEMO' \
    '24/05/20 05 6 X ▼FROM▼24/05/10' \
    '24/05/20 05 6 x ▼from▼24/05/10' \
    '24/05/08 00 1 memo' \
    '24/05/20 05 6 x ▼FROM▼24/05/10'
run "$D" --date 2024-05-08 today
expect "equal but for case: the file's order" 1 <<EOF
MEMO
memo
[後 2日] X ▼FROM▼24/05/10
--- stderr
$BAD_MSG
EOF

D=$WORK/case-reversed
dat "$D" \
    '24/05/20 05 6 x ▼FROM▼24/05/10' \
    '24/05/08 00 1 memo' \
    '24/05/20 05 6 x ▼from▼24/05/10' \
    '24/05/20 05 6 X ▼FROM▼24/05/10' \
    '24/05/08 00 1 MEMO'
run "$D" --date 2024-05-08 today
expect "equal but for case, reversed: the file's order again" 1 <<EOF
memo
MEMO
[後 2日] x ▼FROM▼24/05/10
--- stderr
$BAD_MSG
EOF

# --- a large file, read in parts --------------------------------------------------
# Many lines of every kind, a few bad ones among them, in one order and in
# the reverse order: every command that shows today's view or the week view
# gives the same output both ways (no two lines here are equal but for case).

L=$WORK/large
R=$WORK/large-reversed
mkdir -p "$L" "$R"
awk 'BEGIN {
    srand(7)
    split("会議 歯医者 ゴミ出し 出張 打ち合わせ ｶﾞｽ点検 Memo", body, " ")
    for (i = 0; i < 40000; i++) {
        b = body[1 + int(rand() * 7)] i
        d = sprintf("%02d", 1 + int(rand() * 28))
        lead = rand() < 0.6 ? "00" : sprintf("%02d", 1 + int(rand() * 20))
        k = int(rand() * 6)
        if (k == 0) print "24/05/" d " " lead " 1 " b
        if (k == 1) print "@@/05/" d " " lead " 2 " b
        if (k == 2) print "@@/@@/" d (rand() < 0.05 ? "*" : " ") lead " 3 " b
        if (k == 3) print "@@/@@/W" (1 + int(rand() * 7)) " 00 4 " b
        if (k == 4) print "@@/@@/" substr("ABCDEF", 1 + int(rand() * 6), 1) (1 + int(rand() * 7)) " 00 5 " b
        if (k == 5) print "24/05/" d " " lead " 6 " b " ▼FROM▼24/05/0" (1 + int(rand() * 9))
        if (i == 9000) print "@@/@@/08 00 X 壊れた種類"
        if (i == 20000) print "24/05/12 0X 1 日数"
        if (i == 31000) print "24/05/32 00 1 ない日"
    }
}' | iconv -f UTF-8 -t CP932 | sed 's/$/\r/' >"$L/Quendari.dat"
tac "$L/Quendari.dat" >"$R/Quendari.dat"
ini "$L" 'BRTHDAY=90/05/08' 'STARTWK=1'
cp "$L/Quendari.ini" "$R/Quendari.ini"
if [ "$(wc -c <"$L/Quendari.dat")" -lt 1048576 ]; then not_ok "the large file is too small to be read in parts"; fi

for args in "today" "--headers today" "week" "--headers week" "print" "greeting --tone 1"; do
    # shellcheck disable=SC2086
    run "$L" --date 2024-05-08 --time 09:00 $args
    cp "$WORK/out" "$WORK/large.out"
    cp "$WORK/err" "$WORK/large.err"
    large_rc=$RC
    # shellcheck disable=SC2086
    run "$R" --date 2024-05-08 --time 09:00 $args
    if [ "$RC" = "$large_rc" ] && cmp -s "$WORK/out" "$WORK/large.out" && cmp -s "$WORK/err" "$WORK/large.err" &&
        [ "$(wc -l <"$WORK/out")" -gt 1 ]; then
        ok
    else
        not_ok "$args: the same whichever the order of a large file" "$(diff "$WORK/large.out" "$WORK/out" | head -20)"
    fi
done

finish
