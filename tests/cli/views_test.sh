#!/usr/bin/env bash
# The reading commands (check, today, week, heading), the common options and
# odd bytes. Every run also checks that the program left its folder exactly as
# it was: these commands only ever read the data and settings files.
#
#   views_test.sh /path/to/quendaris-cli
set -u
. "$(dirname "$0")/lib.sh" "$@"

# --- check: a good file --------------------------------------------------------

D=$WORK/good
dat "$D" \
    '@@/12/25*00 2 ケーキ' \
    '90/01/01 00 1 一九九〇年' \
    '@@/02/29 00 2 閏日' \
    '@@/@@/F6 00 5 月末会議' \
    '@@/@@/W1*00 4 日曜の掃除' \
    '24/05/10 02 6 出張 ▼FROM▼24/05/07' \
    '24/05/08 00 1 '
run "$D" check
expect "check: a good file counts its hidden lines" 0 <<'EOF'
hidden: 2
EOF

D=$WORK/no-data
mkdir -p "$D"
run "$D" check
expect "check: no data file is an empty schedule" 0 <<'EOF'
hidden: 0
EOF

# --- check: one line per fault, reported by file line -----------------------------
# Good lines that sort first ("2..." before "@@") sit at the end of the file,
# so a report by list index instead of file line would show.

bad_lines=(
    ''                                     'line is shorter than 14 bytes'
    'short'                                'line is shorter than 14 bytes'
    '24/05/08 03 1'                        'line is shorter than 14 bytes'
    '24/05/08x03 1 歯医者'                 "column 9 must be a blank or '*'"
    '24/05/08 0311 歯医者'                 'column 12 must be a blank'
    '24/05/08 03 1x歯医者'                 'column 14 must be a blank'
    '@@/@@/10 0a 3 家賃'                   'lead days (columns 10-11) are not a number'
    '24/05/08 21 1 歯医者'                 'lead days 21 are outside 00-20 and give no notice'
    '24/05/08 03 x 歯医者'                 'kind (column 13) is not a number'
    '24/05/08 03 7 歯医者'                 'kind 7 is not 1-6 and is never shown'
    '23/02/29 03 1 歯医者'                 'date (columns 1-8) is not a valid YY/MM/DD date'
    '@@/02/30 00 2 記念日'                 'yearly key must be @@/MM/DD with a real month and day'
    '@@/@@/32 00 3 家賃'                   'monthly key must be @@/@@/DD with DD from 01 to 31'
    '@@/@@/W8 00 4 ゴミ出し'               'weekly key must be @@/@@/W1 to @@/@@/W7'
    '@@/@@/G6 00 5 会議'                   'n-th weekday key must be @@/@@/ and A-F with 1-7'
    '24/05/10 02 6 出張'                   'period has no start marker'
    '24/05/10 02 6 出張 ▼FROM▼24/05/11'   'period starts after it ends'
    '24/05/10 02 6 出張 ▼FROM▼24/13/01'   'start date after the marker is not a valid YY/MM/DD date'
    '24/05/08 00 1 歯医者 ▼FROM▼24/05/07' 'only a period entry may contain the start marker'
)
lines=()
want_err=""
for ((i = 0; i < ${#bad_lines[@]}; i += 2)); do
    lines+=('@@/@@/W2 00 4 月曜' "${bad_lines[i]}")
    want_err+="Quendari.dat:$((i + 2)): ${bad_lines[i + 1]}"$'\n'
done
lines+=('24/01/01*00 1 隠れ' '00/01/01 00 1 先頭')
D=$WORK/bad-lines
dat "$D" "${lines[@]}"
run "$D" check
{ echo 'hidden: 1'; echo '--- stderr'; printf '%s' "$want_err"; } | expect "check: every faulty line by its file line" 1

D=$WORK/many-faults
dat "$D" '@@/@@/W2 00 4 月曜' '24/05/08xa.1xy歯医者'
run "$D" check
expect "check: all faults of one line" 1 <<'EOF'
hidden: 0
--- stderr
Quendari.dat:2: column 9 must be a blank or '*'
Quendari.dat:2: column 12 must be a blank
Quendari.dat:2: column 14 must be a blank
Quendari.dat:2: lead days (columns 10-11) are not a number
Quendari.dat:2: kind (column 13) is not a number
EOF

# --- check: line ends ----------------------------------------------------------------
# G is a good line, B a short one; the reported line numbers (last column,
# lines that are empty or B) must follow the ends.

G='@@/@@/W1 00 4 x'
B='bad'
line_ends=(
    "CR LF"              "$G\r\n$G\r\n$B\r\n$G\r\n"  '3'
    "LF only"            "$G\n$G\n$B\n$G\n"          '3'
    "CR only"            "$G\r$G\r$B\r$G\r"          '3'
    "mixed, no last end" "$G\r\n$G\n$B\r$G"          '3'
    "bad last line"      "$G\r\n$G\r\n$B"            '3'
    "LF CR is two ends"  "$G\n\r$G\r\n$B"            '2 4'
    "blank last line"    "$G\r\n$G\r\n\r\n"          '3'
    "CR CR LF"           "$G\r\r\n$G"                '2'
    "only an end"        "\r\n"                      '1'
)
for ((i = 0; i < ${#line_ends[@]}; i += 3)); do
    D=$WORK/ends-$i
    raw "$D" "${line_ends[i + 1]}"
    want_err=""
    for n in ${line_ends[i + 2]}; do
        want_err+="Quendari.dat:$n: line is shorter than 14 bytes"$'\n'
    done
    run "$D" check
    { echo 'hidden: 0'; echo '--- stderr'; printf '%s' "$want_err"; } | expect "check: line ends: ${line_ends[i]}" 1
done

D=$WORK/cr-only
raw "$D" '@@/@@/W4 00 4 \x83\x53\x83\x7e\x8f\x6f\x82\xb5\r24/05/08 00 1 \x8e\x95\x88\xe3\x8e\xd2\r'
run "$D" --date 2024-05-08 today
expect "today: a file with CR-only line ends" 0 <<'EOF'
歯医者
ゴミ出し
EOF
D=$WORK/lf-only
raw "$D" '@@/@@/W4 00 4 \x83\x53\x83\x7e\x8f\x6f\x82\xb5\n24/05/08 00 1 \x8e\x95\x88\xe3\x8e\xd2'
run "$D" --date 2024-05-08 today
expect "today: a file with LF-only line ends and no last end" 0 <<'EOF'
歯医者
ゴミ出し
EOF

# --- folders and usage ---------------------------------------------------------------

mkdir -p "$WORK/empty"
printf 'not a folder\n' >"$WORK/a-file"
mkdir -p "$WORK/dat-is-folder/Quendari.dat"
for cmd in check today week "heading today"; do
    # shellcheck disable=SC2086
    run_in "$WORK/empty" "$CLI" --dir "$WORK/nope" --date 2024-05-08 $cmd
    expect "$cmd: missing folder" 2 <<EOF
--- stderr
quendaris-cli: $WORK/nope: No such file or directory
EOF
    # shellcheck disable=SC2086
    run_in "$WORK/empty" "$CLI" --dir "$WORK/a-file" --date 2024-05-08 $cmd
    expect "$cmd: folder that is a file" 2 <<EOF
--- stderr
quendaris-cli: $WORK/a-file: Not a directory
EOF
    # shellcheck disable=SC2086
    run "$WORK/dat-is-folder" --date 2024-05-08 $cmd
    expect "$cmd: data file that is a folder" 2 <<EOF
--- stderr
quendaris-cli: $WORK/dat-is-folder/Quendari.dat: Is a directory
EOF
done

if [ "$(id -u)" != 0 ]; then  # root reads anything
    D=$WORK/locked
    dat "$D" '24/05/08 00 1 x'
    chmod 000 "$D/Quendari.dat"
    run "$D" check
    expect "check: unreadable data file" 2 <<EOF
--- stderr
quendaris-cli: $D/Quendari.dat: Permission denied
EOF
    chmod 600 "$D/Quendari.dat"
fi

usage_cases=(
    ''                               'no command given'
    'bogus'                          'unknown command bogus'
    '--bogus today'                  'unknown option --bogus'
    'today extra'                    'unexpected argument extra'
    'heading'                        "heading needs 'today' or 'week'"
    'heading month'                  "heading needs 'today' or 'week'"
    'heading week today'             'unexpected argument today'
    '--dir'                          '--dir needs a folder'
    '--date'                         '--date needs a real date as YYYY-MM-DD'
    '--date 2023-02-29 today'        '--date needs a real date as YYYY-MM-DD'
    '--date 2024/05/08 today'        '--date needs a real date as YYYY-MM-DD'
    '--date 2024-5-8 today'          '--date needs a real date as YYYY-MM-DD'
    '--date -024-05-08 today'        '--date needs a real date as YYYY-MM-DD'
    '--date 2024-+5-08 today'        '--date needs a real date as YYYY-MM-DD'
    '--time 24:00 week'              '--time needs HH:MM'
    '--time 9:30 week'               '--time needs HH:MM'
    '--time +9:30 week'              '--time needs HH:MM'
    '--time 09:-1 week'              '--time needs HH:MM'
    '--time'                         '--time needs HH:MM'
)
for ((i = 0; i < ${#usage_cases[@]}; i += 2)); do
    # shellcheck disable=SC2086
    run_in "$WORK/empty" "$CLI" ${usage_cases[i]}
    expect "usage: '${usage_cases[i]}'" 2 <<EOF
--- stderr
quendaris-cli: ${usage_cases[i + 1]}
Try 'quendaris-cli --help'.
EOF
done
run_in "$WORK/empty" "$CLI" --dir "" check
expect "usage: empty --dir" 2 <<'EOF'
--- stderr
quendaris-cli: --dir needs a folder
Try 'quendaris-cli --help'.
EOF

for help in --help -h "--dir $WORK/nope --help"; do
    # shellcheck disable=SC2086
    run_in "$WORK/empty" "$CLI" $help
    if [ "$RC" = 0 ] && [ ! -s "$WORK/err" ] && [ "$(head -1 "$WORK/out")" = 'Usage: quendaris-cli [options] COMMAND [ARGUMENTS]' ] &&
        grep -q '^  heading VIEW' "$WORK/out" && grep -q '^  --headers' "$WORK/out"; then
        ok
    else
        not_ok "$help prints the usage and exits 0" "$(cat "$WORK/err" "$WORK/out")"
    fi
done

# --- today -------------------------------------------------------------------------
# 2024-05-31 is a Friday: W6, the fifth (E6) and the last (F6) Friday of May.
# The file is deliberately out of order.

D=$WORK/today
dat "$D" \
    '@@/@@/F6 00 5 月末会議' \
    '@@/@@/W6 00 4 ゴミ出し' \
    '24/06/20 20 1 旅行' \
    '@@/@@/E6 00 5 第五金曜' \
    '@@/@@/D6 00 5 第四金曜' \
    '@@/@@/W6*00 4 隠れた週' \
    '24/05/31 03 1 歯医者' \
    '24/06/21 20 1 遠すぎる' \
    '@@/05/31 00 2 記念日' \
    '@@/@@/31 00 3 家賃' \
    '@@/@@/05 10 3 月初' \
    '24/06/03 02 6 出張 ▼FROM▼24/06/01' \
    '24/06/02 05 6 研修 ▼FROM▼24/05/30' \
    '24/06/05 05 1 締切' \
    '24/06/06 05 1 締切の翌日' \
    '@@/06/01*05 2 隠れた年' \
    '24/05/30 00 1 昨日' \
    '@@/@@/W6 00 4 ゴミ出し'
ini "$D" ONEVENT=1
run "$D" --date 2024-05-31 today
expect "today: due, period and notices in view order" 0 <<'EOF'
歯医者
記念日
家賃
第五金曜
月末会議
ゴミ出し
ゴミ出し
研修 ▼FROM▼24/05/30
[後 1日] 出張 ▼FROM▼24/06/01
[後 5日] 締切
[後 5日] 月初
[後20日] 旅行
EOF

run "$D" --date 2024-05-31 --headers today
show_tabs
expect "today --headers: the 14-byte header and a tab" 0 <<'EOF'
24/05/31 03 1 <TAB>歯医者
@@/05/31 00 2 <TAB>記念日
@@/@@/31 00 3 <TAB>家賃
@@/@@/E6 00 5 <TAB>第五金曜
@@/@@/F6 00 5 <TAB>月末会議
@@/@@/W6 00 4 <TAB>ゴミ出し
@@/@@/W6 00 4 <TAB>ゴミ出し
24/05/31 05 6 <TAB>研修 ▼FROM▼24/05/30
24/06/03 02 6 <TAB>[後 1日] 出張 ▼FROM▼24/06/01
24/06/05 05 1 <TAB>[後 5日] 締切
@@/@@/05 10 3 <TAB>[後 5日] 月初
24/06/20 20 1 <TAB>[後20日] 旅行
EOF

run "$D" --date 2024-06-02 today
expect "today: last day of a period, notices counting down" 0 <<'EOF'
出張 ▼FROM▼24/06/01
研修 ▼FROM▼24/05/30
[後 3日] 締切
[後 3日] 月初
[後 4日] 締切の翌日
[後18日] 旅行
[後19日] 遠すぎる
EOF

run "$D" check
expect "check: the today fixture is clean" 0 <<'EOF'
hidden: 2
EOF

# Notices across the end of a month and a year: (date, lines..., expected).
D=$WORK/month-ends
dat "$D" '@@/@@/05 10 3 月初' '@@/01/03 10 2 年始' '@@/@@/31 05 3 月末' '@@/03/01 05 2 三月'
ini "$D" ONEVENT=1
run "$D" --date 2024-12-28 today
expect "today: a monthly notice runs into the next year, a yearly one does not" 0 <<'EOF'
[後 3日] 月末
[後 8日] 月初
EOF
run "$D" --date 2024-04-27 today
expect "today: day 31 is neither due nor announced in April" 0 <<'EOF'
[後 8日] 月初
EOF
run "$D" --date 2024-02-25 today
expect "today: leap February counts to 1 March" 0 <<'EOF'
[後 5日] 三月
[後 9日] 月初
EOF

# Built-in events, the New Year line and the birthday line.
D=$WORK/events
dat "$D" '24/05/05 00 1 旅行' '@@/01/01 00 2 初詣'
run "$D" --date 2024-05-05 today
expect "today: built-in events come first when not switched off" 0 <<'EOF'
★★今日はこどもの日です
★★今日は立夏です
旅行
EOF
ini "$D" ONEVENT=1
run "$D" --date 2024-05-05 today
expect "today: ONEVENT=1 in the settings file leaves them out" 0 <<'EOF'
旅行
EOF
ini "$D" ONEVENT=1 BRTHDAY=90/01/01
run "$D" --date 2025-01-01 today
expect "today: New Year and birthday lines come last" 0 <<'EOF'
初詣
☆新年あけましておめでとうございます☆
☆誕生日おめでとう☆ これからも頑張ってくださいね
EOF

run "$D" --date 2024-05-08 --time 10:30 heading today
expect "heading today" 0 <<'EOF'
今日（２０２４年５月８日 水曜日）の予定です
EOF

# --- week --------------------------------------------------------------------------
# 2024-12-28 is a Saturday; the window runs into 2025.

D=$WORK/week
dat "$D" \
    '@@/12/31 00 2 大晦日の予定' \
    '25/01/05 00 1 八日後' \
    '@@/@@/02 00 3 月二日' \
    '24/12/28 00 1 今日の予定' \
    '@@/01/02 00 2 初詣' \
    '@@/@@/W7 00 4 毎週土曜' \
    '@@/@@/F7 00 5 最終土曜' \
    '25/01/03 00 6 休暇 ▼FROM▼24/12/30' \
    '25/01/04 05 1 七日後' \
    '@@/12/31*00 2 隠れた予定' \
    '24/12/27 00 1 昨日'
ini "$D" ONEVENT=1 STARTWK=1
run "$D" --date 2024-12-28 --time 23:59 week
expect "week with STARTWK=1: today and seven days, into the new year" 0 <<'EOF'
[2024/12/28土曜]◇ 今日の予定
[2024/12/31火曜]◎ 大晦日の予定
[2025/01/02木曜]◎ 初詣
[2025/01/02木曜]◎ 月二日
[2025/01/04土曜]◇ 七日後
EOF
run "$D" --date 2024-12-28 --time 23:59 --headers week
show_tabs
expect "week --headers" 0 <<'EOF'
24/12/28 00 1 <TAB>[2024/12/28土曜]◇ 今日の予定
@@/12/31 00 2 <TAB>[2024/12/31火曜]◎ 大晦日の予定
@@/01/02 00 2 <TAB>[2025/01/02木曜]◎ 初詣
@@/@@/02 00 3 <TAB>[2025/01/02木曜]◎ 月二日
25/01/04 05 1 <TAB>[2025/01/04土曜]◇ 七日後
EOF
run "$D" --date 2024-12-28 --time 23:59 heading week
expect "heading week with STARTWK=1" 0 <<'EOF'
今日（2024/12/28） ⇒ ２０２５年１月４日（土曜日）
EOF

ini "$D" ONEVENT=1
run "$D" --date 2024-12-28 --time 00:00 week
expect "week without STARTWK: tomorrow to seven days ahead" 0 <<'EOF'
[2024/12/31火曜]◎ 大晦日の予定
[2025/01/02木曜]◎ 初詣
[2025/01/02木曜]◎ 月二日
[2025/01/04土曜]◇ 七日後
EOF
run "$D" --date 2024-12-28 --time 00:00 heading week
expect "heading week without STARTWK" 0 <<'EOF'
明日から２０２５年１月４日（土曜日）までの予定です
EOF

D=$WORK/week-events
dat "$D" '24/05/06 00 1 旅行' '@@/@@/W4 00 4 毎週水曜'
ini "$D" HOLIDAY=0  # the table as it was made
run "$D" --date 2024-05-01 --time 12:00 --headers week
show_tabs
expect "week: built-in events lose their lead-in" 0 <<'EOF'
0 2 ★★今日は<TAB>[2024/05/03金曜]★ 憲法記念日です
0 2 ★★今日は<TAB>[2024/05/04土曜]★ 国民の休日です
0 2 ★★今日は<TAB>[2024/05/05日曜]★ こどもの日です
0 2 ★★今日は<TAB>[2024/05/05日曜]★ 立夏です
24/05/06 00 1 <TAB>[2024/05/06月曜]◇ 旅行
EOF

# --- messages ------------------------------------------------------------------------

D=$WORK/msg-empty
dat "$D"
ini "$D" ONEVENT=1
run "$D" --date 2024-05-08 today
expect "today: empty data file" 1 <<EOF
--- stderr
$EMPTY_MSG
EOF
run "$D" --date 2024-05-08 --time 08:00 week
expect "week: empty data file shows nothing and no message" 0 <<'EOF'
EOF

D=$WORK/msg-missing
ini "$D" ONEVENT=1
run "$D" --date 2024-05-08 today
expect "today: no data file (and none is made)" 1 <<EOF
--- stderr
$EMPTY_MSG
EOF

D=$WORK/msg-bad
dat "$D" '24/05/08 00 1 歯医者' '24/05/08x00 1 壊れた行' '@@/@@/W4 00 4 ゴミ出し'
ini "$D" ONEVENT=1
run "$D" --date 2024-05-08 today
expect "today: a malformed line lists nothing" 1 <<EOF
--- stderr
$BAD_MSG
EOF

D=$WORK/msg-short
dat "$D" '24/05/08 00 1 歯医者' '24/05/08 00 1'
ini "$D" ONEVENT=1
run "$D" --date 2024-05-08 today
expect "today: a 13-byte line lists nothing" 1 <<EOF
--- stderr
$BAD_MSG
EOF

D=$WORK/msg-kind
dat "$D" '24/05/08 00 1 歯医者' '@@/@@/W4 00 x 種類なし' '@@/@@/W4 01 4 ゴミ出し' '24/05/10 02 1 締切'
ini "$D" ONEVENT=1
run "$D" --date 2024-05-08 today
expect "today: a kind that is no number stops the due scan there" 1 <<EOF
歯医者
[後 2日] 締切
--- stderr
$BAD_MSG
EOF
dat "$D" '24/05/08 00 1 歯医者' '@@/@@/W4 03 x 種類なし' '24/05/10 02 1 締切'
run "$D" --date 2024-05-08 today
expect "today: the message once per section that meets the line" 1 <<EOF
歯医者
[後 2日] 締切
--- stderr
$BAD_MSG
$BAD_MSG
EOF

D=$WORK/msg-week
dat "$D" '24/05/09 00 1 明日' '24/13/01 00 1 壊れた日付' '@@/05/10 00 2 あさって'
ini "$D" ONEVENT=1
run "$D" --date 2024-05-08 --time 08:00 week
expect "week: a bad one-off date stops the scan, earlier lines stay" 1 <<EOF
[2024/05/09木曜]◇ 明日
--- stderr
$BAD_MSG
EOF

# --- where the files are looked for -----------------------------------------------------

mkdir -p "$WORK/prog" "$WORK/elsewhere"
cp "$CLI" "$WORK/prog/quendaris-cli"
dat "$WORK/prog" '24/05/08 00 1 プログラムの横'
ini "$WORK/prog" ONEVENT=1
dat "$WORK/elsewhere" '24/05/08 00 1 作業フォルダ'
CWD=$WORK/elsewhere run_in "$WORK/prog" "$WORK/prog/quendaris-cli" --date 2024-05-08 today
expect "today: without --dir the program's own folder is used" 0 <<'EOF'
プログラムの横
EOF
CWD=$WORK run_in "$WORK/prog" "$CLI" --dir prog/ --date 2024-05-08 today
expect "today: a relative --dir with a trailing slash" 0 <<'EOF'
プログラムの横
EOF

# --- odd bytes ---------------------------------------------------------------------------

D=$WORK/bad-sjis
raw "$D" '24/05/08 00 1 a\x81\x20b\r\n24/05/08 00 1 c\xff\x80d\r\n24/05/08 00 1 g\x82'
run "$D" --date 2024-05-08 today
expect "today: invalid Shift-JIS bytes show as U+FFFD" 0 <<'EOF'
a� b
c��d
g�
EOF
run "$D" check
expect "check: invalid Shift-JIS bytes in a body are no fault" 0 <<'EOF'
hidden: 0
EOF

D=$WORK/nul
raw "$D" '24/05/08 00 1 e\0f\r\n24/05/08\00000 1 x\r\n'
run "$D" check
expect "check: a NUL in column 9" 1 <<'EOF'
hidden: 0
--- stderr
Quendari.dat:2: column 9 must be a blank or '*'
EOF
raw "$D" '24/05/08 00 1 e\0f\r\n@@/@@/W4 00 4 \0\r\n'
run "$D" --date 2024-05-08 today
show_nuls
expect "today: NUL bytes in bodies are shown, nothing is cut at them" 0 <<'EOF'
e\x00f
\x00
EOF

D=$WORK/bad-key-bytes
raw "$D" '\x82\xa0/05/08 00 1 x\r\n'
run "$D" check
expect "check: a two-byte character in the date" 1 <<'EOF'
hidden: 0
--- stderr
Quendari.dat:1: date (columns 1-8) is not a valid YY/MM/DD date
EOF
ini "$D" ONEVENT=1
run "$D" --date 2024-05-08 today
expect "today: a two-byte character in the date" 1 <<EOF
--- stderr
$BAD_MSG
EOF

# A 1 MB line: shown whole when it is a good entry, reported once per fault when not.
D=$WORK/long
mkdir -p "$D"
head -c 1048576 /dev/zero | tr '\0' 'x' >"$WORK/mb"
{ printf '@@/@@/W4 00 4 short\r\n24/05/08 00 1 '; cat "$WORK/mb"; printf '\r\n'; } >"$D/Quendari.dat"
ini "$D" ONEVENT=1
run "$D" --date 2024-05-08 today
{ cat "$WORK/mb"; printf '\nshort\n'; } >"$WORK/want_long"
if [ "$RC" = 0 ] && [ ! -s "$WORK/err" ] && cmp -s "$WORK/out" "$WORK/want_long"; then
    ok
else
    not_ok "today: a 1 MB line is shown whole" "exit $RC, $(wc -c <"$WORK/out") bytes out, $(head -c 300 "$WORK/err")"
fi
{ printf '@@/@@/W4 00 4 short\r\n'; cat "$WORK/mb"; printf '\r24/05/08 00 1 \r\n'; } >"$D/Quendari.dat"
run "$D" check
expect "check: a 1 MB line without any columns" 1 <<'EOF'
hidden: 0
--- stderr
Quendari.dat:2: column 9 must be a blank or '*'
Quendari.dat:2: column 12 must be a blank
Quendari.dat:2: column 14 must be a blank
Quendari.dat:2: lead days (columns 10-11) are not a number
Quendari.dat:2: kind (column 13) is not a number
EOF
run "$D" --date 2024-05-08 today
expect "today: a 1 MB line without any columns" 1 <<EOF
--- stderr
$BAD_MSG
EOF

# Small files put together from well-placed but odd fields and stray bytes.
# Files are small so the views get past the first faulty line and read the
# fields of the rest. Whatever they hold, every command ends normally (0 or 1)
# and leaves the folder alone.
D=$WORK/mixed
mkdir -p "$D"
ini "$D" STARTWK=1
# The fields are printf formats; 歯医者 and ▼ are written as their CP932 bytes.
keys=('24/05/08' '24/05/09' '@@/05/10' '@@/12/31' '@@/01/02' '@@/@@/08' '@@/@@/31' '@@/@@/W4' '@@/@@/F6' '@@/@@/B4'
    '99/99/99' '@@/13/40' '@@/@@/00' '@@/@@/-1' '  /  /  ' '@@/@@/W\x82' '\x82\xa0/05/08' '89/12/31' '90/01/01'
    '-1/05/08' '+5/05/08' '@@/02/29' '24/02/30' '@@/@@/99')
leads=('00' '00' '01' '05' '20' '21' '99' '-1' '+5' ' 3' 'ab' '\x82\xa0')
kinds=('1' '1' '2' '2' '3' '3' '4' '5' '6' '6' '7' '0' 'x' '-' ' ')
marks=(' ' ' ' ' ' '*')
FROM='\x81\xa5FROM\x81\xa5'
bodies=('' '\x8e\x95\x88\xe3\x8e\xd2' " ${FROM}24/05/07" " ${FROM}24/12/30" "a ${FROM}" "b ${FROM}xx/yy/zz"
    "c ${FROM}24/05/0" '\x81' '\xff\xfe' "${FROM}24/05/07 ${FROM}99/99/99" " ${FROM}89/12/31" " ${FROM}\x82\xa0/01/01")
dates=(2024-05-08 2024-12-31 2024-02-29 2025-01-01 2024-05-31)
RANDOM=20240508
for ((f = 0; f < 30; f++)); do
    for ((n = 0; n < 6; n++)); do
        # shellcheck disable=SC2059
        printf -- "${keys[RANDOM % ${#keys[@]}]}${marks[RANDOM % 4]}${leads[RANDOM % ${#leads[@]}]} ${kinds[RANDOM % ${#kinds[@]}]} ${bodies[RANDOM % ${#bodies[@]}]}\r\n"
    done >"$D/Quendari.dat"
    before=$(snapshot "$D")
    date=${dates[f % ${#dates[@]}]}
    statuses=""
    for cmd in today week check; do
        "$CLI" --dir "$D" --date "$date" --time 23:59 "$cmd" >/dev/null 2>&1
        statuses+="$? "
    done
    if [ "$statuses" = "${statuses//[^01 ]/}" ] && [ "$before" = "$(snapshot "$D")" ]; then
        ok
    else
        not_ok "odd fields, file $f on $date: exit statuses today/week/check $statuses" "$(od -c "$D/Quendari.dat")"
    fi
done

finish
