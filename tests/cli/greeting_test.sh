#!/usr/bin/env bash
# greeting: the start-up greeting and today's biorhythm marks. Every run also
# checks that the folder is left exactly as it was.
#
#   greeting_test.sh /path/to/quendaris-cli
set -u
. "$(dirname "$0")/lib.sh" "$@"

# 1996-08-28, a Wednesday, 23 days after the birthday 96/08/05.
D=$WORK/greet
dat "$D" '96/08/28 00 1 会議' '@@/@@/W4 00 4 ゴミ出し' '@@/08/28 00 2 記念日' '96/08/29 00 1 明日'
ini "$D" ONEVENT=1 BRTHDAY=96/08/05

run "$D" --date 1996-08-28 --time 09:05 greeting
expect "greeting: the tone of the settings, the count of today's view, three marks" 0 <<'EOF2'
おはようございます、09時05分です．今日は予定が ３ 件あります．確認してください．
身体 23 critical
感情 23 low
知性 23 low
EOF2

run "$D" --date 1996-08-28 --time 23:40 greeting --tone 0
expect "greeting --tone 0 in place of the settings' tone" 0 <<'EOF2'
まだ起きてるの？ 23時40分ですよ．もう寝たほうがいいのに．今日の予定は ３ 件ですよ．確認してね．
身体 23 critical
感情 23 low
知性 23 low
EOF2

run "$D" --date 1996-08-29 --time 00:00 greeting --tone 2
expect "greeting --tone 2 at midnight, the next day" 0 <<'EOF2'
こんばんは、00時00分です．今日の予定は １ 件です．
身体 1 high
感情 24 low
知性 24 low
EOF2

run "$D" --date 1996-08-05 --time 12:00 greeting
expect "greeting: on the birth date itself no mark is shown (the birthday line counts)" 0 <<'EOF2'
こんにちは、12時00分です．今日は予定が １ 件あります．確認してください．
身体 0 none
感情 0 none
知性 0 none
EOF2

# A birthday lies in the past: 96/08/05 the day before is 1896, not a day still to come.
run "$D" --date 1996-08-04 --time 12:00 greeting
expect "greeting: a two-digit birth year is the latest one not after today" 0 <<'EOF2'
こんにちは、12時00分です．今日は予定がありません．
身体 22 low
感情 11 high
知性 25 low
EOF2

# Settings that give no greeting, or no marks: (settings, expected stdout).
GREET='おはようございます、09時05分です．今日は予定が ３ 件あります．確認してください．'
MARKS=$'身体 23 critical\n感情 23 low\n知性 23 low'
UNKNOWN=$'身体 -1 unknown\n感情 -1 unknown\n知性 -1 unknown'
settings_cases=(
    'BRTHDAY=96/08/05 DSPMESG=0'  $'\n'"$MARKS"
    'BRTHDAY=96/08/05 USEMESG=3'  $'\n'"$MARKS"
    'BRTHDAY=96/08/05 BIODISP=0'  "$GREET"$'\n身体 23 none\n感情 23 none\n知性 23 none'
    'BRTHDAY=96/8/5'              "$GREET"$'\n'"$MARKS"
    'BRTHDAY='                    "$GREET"$'\n'"$UNKNOWN"
    'BRTHDAY=1996/08/05'          "$GREET"$'\n'"$UNKNOWN"
    'BRTHDAY=96/13/01'            "$GREET"$'\n'"$UNKNOWN"
)
for ((i = 0; i < ${#settings_cases[@]}; i += 2)); do
    # shellcheck disable=SC2086
    ini "$D" ONEVENT=1 ${settings_cases[i]}
    run "$D" --date 1996-08-28 --time 09:05 greeting
    expect "greeting with ${settings_cases[i]}" 0 <<<"${settings_cases[i + 1]}"
done
ini "$D" ONEVENT=1 BRTHDAY=96/08/05 DSPMESG=0
run "$D" --date 1996-08-28 --time 09:05 greeting --tone 1
expect "greeting: --tone does not switch on a greeting that is off" 0 <<'EOF2'

身体 23 critical
感情 23 low
知性 23 low
EOF2

# The count takes in built-in events and the birthday line; the view's
# messages go to stderr as for today.
D=$WORK/events
dat "$D" '24/05/05 00 1 旅行'
ini "$D" USEMESG=0 BRTHDAY=96/05/05
run "$D" --date 2024-05-05 --time 20:00 greeting
expect "greeting: built-in events and the birthday line count" 0 <<'EOF2'
こんばんは～、20時00分です．今日の予定は ４ 件ですよ．確認してね．
身体 15 low
感情 7 high
知性 30 low
EOF2

D=$WORK/empty
dat "$D"
ini "$D" USEMESG=0 ONEVENT=1
run "$D" --date 2024-05-08 --time 20:00 greeting
expect "greeting: an empty schedule still greets, after its message" 1 <<EOF2
こんばんは～、20時00分です．今日の予定はないですよ．
身体 -1 unknown
感情 -1 unknown
知性 -1 unknown
--- stderr
$EMPTY_MSG
EOF2

usage_cases=(
    'greeting --tone 3'   '--tone needs 0, 1 or 2'
    'greeting --tone 01'  '--tone needs 0, 1 or 2'
    'greeting --tone'     '--tone needs a value'
    'greeting now'        'unexpected argument now'
    'greeting --loud'     'unknown option --loud'
)
for ((i = 0; i < ${#usage_cases[@]}; i += 2)); do
    # shellcheck disable=SC2086
    run "$D" ${usage_cases[i]}
    expect "usage: '${usage_cases[i]}'" 2 <<EOF2
--- stderr
quendaris-cli: ${usage_cases[i + 1]}
Try 'quendaris-cli --help'.
EOF2
done

finish
