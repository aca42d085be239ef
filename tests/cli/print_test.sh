#!/usr/bin/env bash
# print: today's schedule laid out as the print button prints it. The folder is
# only read, which every run checks.
#
#   print_test.sh /path/to/quendaris-cli
set -u
. "$(dirname "$0")/lib.sh" "$@"

# Closes every stdout line with "|" so that trailing blanks are compared too.
mark_ends() { sed 's/$/|/' "$WORK/out" >"$WORK/out.t" && mv "$WORK/out.t" "$WORK/out"; }

# --- the defaults: margins, heading, entries, time chart and memo lines -----------

D=$WORK/defaults
dat "$D" \
    '24/05/08 00 1 歯医者' \
    '24/05/10 02 1 会議' \
    '24/05/09 00 1 明日'
run "$D" --date 2024-05-08 print
mark_ends
expect "print: the whole printout with the defaults" 0 <<'EOF'
|
|
|
                ★★★ 今日の予定 （２０２４年５月８日 水曜日）  by Quendaris32 Ver 1.40|
|
      1-(  ) 歯医者|
      2-(  ) [後 2日] 会議|
|
|
     ■                  A M                   ///////                   P M                  ■|
     0     0     0     0     0     1     1     1     1     1     1     1     1     1     1     2|
     5･････6･････7･････8･････9･････0･････1･････2･････3･････4･････5･････6･････7･････8･････9･････0|
     |
     |-----------------------------------------------------------------------------------------||
     |
     5･････6･････7･････8･････9･････0･････1･････2･････3･････4･････5･････6･････7･････8･････9･････0|
     |
      メモ１．|
     -------------------------------------------------------------------------------------------|
      メモ２．|
     -------------------------------------------------------------------------------------------|
      メモ３．|
     -------------------------------------------------------------------------------------------|
EOF

# --- the settings file's layout keys and template lines ---------------------------
# PRINT08 as a saved file holds it (its leading blank read away), a hex UPSPACE.

sj() { printf '%s' "$1" | iconv -f UTF-8 -t CP932; }
ini "$D" UPSPACE=0x01 LEFTSPC=1 PRNTIME=0 PRNMEMO=2 "PRINT08=$(sj ' メモ１．')" 'PRINT09=' "PRINT13=$(sj '＊＊')"
run "$D" --date 2024-05-08 print
mark_ends
expect "print: layout and template from the settings file" 0 <<'EOF'
|
|
            ★★★ 今日の予定 （２０２４年５月８日 水曜日）  by Quendaris32 Ver 1.40|
|
  1-(  ) 歯医者|
  2-(  ) [後 2日] 会議|
|
|
 メモ１．|
 |
  メモ２．|
 -------------------------------------------------------------------------------------------|
  メモ３．|
 ＊＊|
EOF

# --- nothing to print --------------------------------------------------------------

D=$WORK/nothing-today
dat "$D" '24/05/09 00 1 明日'
run "$D" --date 2024-05-08 print
expect "print: an empty today's view prints nothing" 1 <<'EOF'
--- stderr
今日は予定がありません
EOF

D=$WORK/no-data
mkdir -p "$D"
run "$D" --date 2024-05-08 print
expect "print: no data file: the view's message, then nothing to print" 1 <<EOF
--- stderr
$EMPTY_MSG
今日は予定がありません
EOF

# --- the view's messages go to stderr; what it gathered is printed -------------------

D=$WORK/bad-kind
dat "$D" '24/05/08 00 1 歯医者' '@@/@@/W4 00 x 種類なし'
ini "$D" UPSPACE=-1 LEFTSPC=0 PRNTIME=0 PRNMEMO=0
run "$D" --date 2024-05-08 print
expect "print: a line the due scan cannot read" 1 <<EOF
           ★★★ 今日の予定 （２０２４年５月８日 水曜日）  by Quendaris32 Ver 1.40

 1-(  ) 歯医者


--- stderr
$BAD_MSG
EOF

# --- usage --------------------------------------------------------------------------

run "$D" --date 2024-05-08 print now
expect "print: takes no argument" 2 <<'EOF'
--- stderr
quendaris-cli: unexpected argument now
Try 'quendaris-cli --help'.
EOF

run "$D" --date 2024-05-08 print --copies 2
expect "print: has no options of its own" 2 <<'EOF'
--- stderr
quendaris-cli: unknown option --copies
Try 'quendaris-cli --help'.
EOF

finish
