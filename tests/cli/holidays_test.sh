#!/usr/bin/env bash
# The national holidays: the holidays command, the HOLIDAY setting in today
# and week, and the government's list file syukujitsu.csv beside the program
# (used for the years it covers, refused whole when malformed, which check,
# holidays and the views say).
#
#   holidays_test.sh /path/to/quendaris-cli
set -u
. "$(dirname "$0")/lib.sh" "$@"
LIST=$(cd "$(dirname "$0")/../data" && pwd)/syukujitsu.csv

# list DIR LINE... : a syukujitsu.csv of these lines after the header, CP932 with CR LF.
list() {
    mkdir -p "$1"
    local dir=$1
    shift
    { printf '%s\r\n' '国民の祝日・休日月日,国民の祝日・休日名称'; printf '%s\r\n' "$@"; } |
        iconv -f UTF-8 -t CP932 >"$dir/syukujitsu.csv"
}

# --- holidays: computed ------------------------------------------------------------

D=$WORK/none
mkdir -p "$D"
run "$D" holidays 2025
expect "holidays: 2025 as the law gives it" 0 <<'EOF'
2025-01-01 元日
2025-01-13 成人の日
2025-02-11 建国記念の日
2025-02-23 天皇誕生日
2025-02-24 振替休日
2025-03-20 春分の日
2025-04-29 昭和の日
2025-05-03 憲法記念日
2025-05-04 みどりの日
2025-05-05 こどもの日
2025-05-06 振替休日
2025-07-21 海の日
2025-08-11 山の日
2025-09-15 敬老の日
2025-09-23 秋分の日
2025-10-13 スポーツの日
2025-11-03 文化の日
2025-11-23 勤労感謝の日
2025-11-24 振替休日
EOF

run "$D" --date 2019-06-01 holidays
expect "holidays: the year of --date, 2019 with its enthronement days" 0 <<'EOF'
2019-01-01 元日
2019-01-14 成人の日
2019-02-11 建国記念の日
2019-03-21 春分の日
2019-04-29 昭和の日
2019-04-30 国民の休日
2019-05-01 天皇の即位の日
2019-05-02 国民の休日
2019-05-03 憲法記念日
2019-05-04 みどりの日
2019-05-05 こどもの日
2019-05-06 振替休日
2019-07-15 海の日
2019-08-11 山の日
2019-08-12 振替休日
2019-09-16 敬老の日
2019-09-23 秋分の日
2019-10-14 体育の日
2019-10-22 即位礼正殿の儀
2019-11-03 文化の日
2019-11-04 振替休日
2019-11-23 勤労感謝の日
EOF

for year in 1948 2100 99999; do
    run "$D" holidays $year
    expect "holidays: $year is outside the years the law is known for" 2 <<EOF
--- stderr
quendaris-cli: the holidays are known for 1949-2099 only, not for $year
EOF
done
run "$D" holidays 20x5
expect "holidays: a year must be a number" 2 <<'EOF'
--- stderr
quendaris-cli: holidays needs a year such as 2025
Try 'quendaris-cli --help'.
EOF

# --- holidays: the government's list ----------------------------------------------------

D=$WORK/official
mkdir -p "$D"
cp "$LIST" "$D/syukujitsu.csv"
run "$D" holidays 2024
expect "holidays: the list's years with the list's names" 0 <<'EOF'
2024-01-01 元日
2024-01-08 成人の日
2024-02-11 建国記念の日
2024-02-12 休日
2024-02-23 天皇誕生日
2024-03-20 春分の日
2024-04-29 昭和の日
2024-05-03 憲法記念日
2024-05-04 みどりの日
2024-05-05 こどもの日
2024-05-06 休日
2024-07-15 海の日
2024-08-11 山の日
2024-08-12 休日
2024-09-16 敬老の日
2024-09-22 秋分の日
2024-09-23 休日
2024-10-14 スポーツの日
2024-11-03 文化の日
2024-11-04 休日
2024-11-23 勤労感謝の日
EOF
run "$D" holidays 2030
grep -c . "$WORK/out" >"$WORK/count"
cp "$WORK/count" "$WORK/out"
expect "holidays: a year after the list is computed" 0 <<'EOF'
19
EOF
run "$D" check
expect "check: the government's list is clean" 0 <<'EOF'
hidden: 0
EOF

# --- a list that cannot be used ------------------------------------------------------------

D=$WORK/malformed
list "$D" '2025/1/1,元日' '2025-01-13,成人の日' '2025/11/23,勤労感謝の日'
dat "$D" '@@/06/30 00 2 半年'
run "$D" check
expect "check: names the list file and its line" 1 <<'EOF'
hidden: 0
--- stderr
syukujitsu.csv:3: not a line of the form YYYY/M/D,name
EOF
NOTICE='祝日の一覧ファイル syukujitsu.csv の３行目：「年/月/日,名称」の形ではありません 祝日は計算で求めたものを表示します。'
run "$D" holidays 2025
head -3 "$WORK/out" >"$WORK/first" && mv "$WORK/first" "$WORK/out"
expect "holidays: the computed days, and why" 1 <<EOF
2025-01-01 元日
2025-01-13 成人の日
2025-02-11 建国記念の日
--- stderr
$NOTICE
EOF
ini "$D" HOLIDAY=1
run "$D" --date 2025-01-13 today
expect "today: the computed day, and why" 1 <<EOF
★★今日は成人の日です
--- stderr
$NOTICE
EOF
run "$D" --date 2025-01-10 week
expect "week: the computed day, and why" 1 <<EOF
[2025/01/13月曜]★ 成人の日です
--- stderr
$NOTICE
EOF
run "$D" --date 2025-01-13 print
grep '成人の日' "$WORK/out" >"$WORK/picked" && mv "$WORK/picked" "$WORK/out"
expect "print: the computed day, and why" 1 <<EOF
      1-(  ) ★★今日は成人の日です
--- stderr
$NOTICE
EOF
ini "$D" HOLIDAY=0
run "$D" --date 2025-01-13 today
expect "today: without the option the list is none of its business" 0 <<'EOF'
EOF

# A change goes on with the option on by default: the unusable list is only a
# warning, and the status tells that the change was made.
D=$WORK/malformed-complete
list "$D" '2025/1/1,元日' '2025-01-13,成人の日' '2025/11/23,勤労感謝の日'
dat "$D" '25/01/13 00 1 歯医者'
run_writing "$D" --date 2025-01-13 complete 2
expect "complete: the computed day, and why, as a warning" 0 <<EOF
25/01/13 00 1 歯医者
--- stderr
quendaris-cli: warning: $NOTICE
EOF

D=$WORK/list-folder
mkdir -p "$D/syukujitsu.csv"
run "$D" check
expect "check: a folder in the list's place" 1 <<'EOF'
hidden: 0
--- stderr
syukujitsu.csv: Is a directory
EOF

# --- today and week with HOLIDAY=1 ----------------------------------------------------

# The days of 2025 the built-in table gets wrong: (date, what today shows without and with the option).
D=$WORK/views
dat "$D" '@@/@@/W8 00 4 予定なし'
cases=(
    2025-01-13 '' '★★今日は成人の日です'
    2025-02-24 '' '★★今日は振替休日です'
    2025-03-20 '' '★★今日は春分の日です'
    2025-05-06 '' '★★今日は振替休日です'
    2025-07-20 '★★今日は海の記念日です' ''
    2025-07-21 '' '★★今日は海の日です'
    2025-08-11 '' '★★今日は山の日です'
    2025-10-13 '' '★★今日はスポーツの日です'
    2025-12-23 '★★今日は天皇誕生日です' ''
    2020-09-22 '' '★★今日は秋分の日です'
)
for ((i = 0; i < ${#cases[@]}; i += 3)); do
    for option in 0 1; do
        ini "$D" HOLIDAY=$option
        run "$D" --date "${cases[i]}" today
        want=${cases[i + 1 + option]}
        # An empty expectation is no output at all.
        if [ -n "$want" ]; then printf '%s\n' "$want"; fi | expect "today ${cases[i]} HOLIDAY=$option" 0
    done
done

ini "$D" HOLIDAY=1
run "$D" --date 2025-01-02 today
expect "today: no warning rows with the option" 0 <<'EOF'
★★今日は初荷です
EOF
run "$D" --date 2025-12-28 week
expect "week: across New Year each day by its own year" 0 <<'EOF'
[2025/12/31水曜]★ 大晦日です
[2026/01/01木曜]★ 元日です
EOF
run "$D" settings
grep '^HOLIDAY=' "$WORK/out" >"$WORK/picked" && mv "$WORK/picked" "$WORK/out"
expect "settings: HOLIDAY as read" 0 <<'EOF'
HOLIDAY=1
EOF

finish
