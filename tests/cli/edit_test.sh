#!/usr/bin/env bash
# list, add, delete, hide, release, complete and postpone: every change is
# checked down to the bytes of the data and history files, and every refusal
# leaves the folder, both files included, exactly as it was.
#
#   edit_test.sh /path/to/quendaris-cli
set -u
. "$(dirname "$0")/lib.sh" "$@"

DAY=(--date 2024-05-08)  # a Wednesday, the second of its month

UNFIT='入力されてない項目があるか、または入力値が不適当です'
BAD_DATE='入力された年月日は不正な日付です'
PERIOD_ORDER='予定期間の開始日が終了日を越えていますので登録できません'
QUESTION='指定されたデータは不正な形式です．リストから削除しますか？'
CANCELLED='quendaris-cli: answered Cancel; nothing was changed'

# --- one entry of each kind, then list, hide, release, complete, postpone, delete --------

D=$WORK/edit
mkdir -p "$D"
ini "$D" SAVEHIS=1
cp932 '24/01/01 00 1 前の削除' >"$D/Quendari.his"
HIS=('24/01/01 00 1 前の削除')
STORE=()

# files_are NAME : the data file holds STORE, the history file HIS.
files_are() {
    same_bytes "$1: data file" "$D/Quendari.dat" "${STORE[@]}"
    same_bytes "$1: history file" "$D/Quendari.his" "${HIS[@]}"
}

# adds AT LINE ARGS... : "add ARGS" stores LINE at index AT of the list and prints it.
adds() {
    local at=$1 line=$2
    shift 2
    run_writing "$D" "${DAY[@]}" add "$@"
    expect "add $*" 0 <<<"$line"
    STORE=("${STORE[@]:0:at}" "$line" "${STORE[@]:at}")
    files_are "add $*"
}

# The first add creates the data file; one-digit fields are written with two.
adds 0 '24/05/08 03 1 歯医者' once 24/5/8 --lead 3 歯医者
adds 1 '@@/05/10 03 2 母の誕生日' yearly --lead 3 05/10 母の誕生日
adds 2 '@@/@@/25 00 3 -給料日' monthly 25 -- -給料日
adds 3 '@@/@@/W4 00 4 ゴミ出し' weekly 4 ゴミ出し
adds 3 '@@/@@/B4 00 5 定例会議' nth 2 4 定例会議
adds 4 '@@/@@/F6 00 5 月末の金曜' nth last 6 月末の金曜
adds 1 '24/05/10 00 6 旅行 ▼FROM▼24/05/01' period 24/5/1 24/05/10 旅行
adds 2 '24/05/11 05 1 美容院' once 24/05/11 --lead 5 美容院

run "$D" list
show_tabs
expect "list: every line in list order, numbered from 1" 0 <<'EOF'
1<TAB>24/05/08 03 1 歯医者
2<TAB>24/05/10 00 6 旅行 ▼FROM▼24/05/01
3<TAB>24/05/11 05 1 美容院
4<TAB>@@/05/10 03 2 母の誕生日
5<TAB>@@/@@/25 00 3 -給料日
6<TAB>@@/@@/B4 00 5 定例会議
7<TAB>@@/@@/F6 00 5 月末の金曜
8<TAB>@@/@@/W4 00 4 ゴミ出し
EOF

run_writing "$D" "${DAY[@]}" hide 8
expect "hide 8" 0 <<<'@@/@@/W4*00 4 ゴミ出し'
STORE[7]='@@/@@/W4*00 4 ゴミ出し'
files_are "hide 8: in place, no history"

# The setup window's columns, in its words: kind, when, notice, text, state.
run "$D" list --words
show_tabs
expect "list --words" 0 <<'EOF'
1<TAB>一回<TAB>2024年5月8日<TAB>3日前から<TAB>歯医者<TAB>
2<TAB>期間<TAB>2024年5月1日～5月10日<TAB><TAB>旅行<TAB>
3<TAB>一回<TAB>2024年5月11日<TAB>5日前から<TAB>美容院<TAB>
4<TAB>毎年<TAB>毎年 5月10日<TAB>3日前から<TAB>母の誕生日<TAB>
5<TAB>毎月<TAB>毎月 25日<TAB><TAB>-給料日<TAB>
6<TAB>第n曜日<TAB>毎月 第2 水曜日<TAB><TAB>定例会議<TAB>
7<TAB>第n曜日<TAB>毎月 最後の 金曜日<TAB><TAB>月末の金曜<TAB>
8<TAB>毎週<TAB>毎週 水曜日<TAB><TAB>ゴミ出し<TAB>隠している
EOF

run "$D" "${DAY[@]}" hide 8
expect "hide 8 again" 1 <<'EOF'
--- stderr
quendaris-cli: line 8 is hidden already
EOF

run_writing "$D" "${DAY[@]}" release 8
expect "release 8" 0 <<<'@@/@@/W4 00 4 ゴミ出し'
STORE[7]='@@/@@/W4 00 4 ゴミ出し'
files_are "release 8"

run "$D" "${DAY[@]}" release 8
expect "release 8 again" 1 <<'EOF'
--- stderr
quendaris-cli: line 8 is not hidden
EOF

# complete and postpone number the lines as today's view shows them.
run "$D" "${DAY[@]}" today
expect "today's view" 0 <<'EOF'
歯医者
定例会議
ゴミ出し
旅行 ▼FROM▼24/05/01
[後 2日] 母の誕生日
[後 3日] 美容院
EOF

run "$D" "${DAY[@]}" complete 4
expect "complete a period" 1 <<'EOF'
--- stderr
quendaris-cli: line 4 of today's view is a built-in event or a period; it cannot be completed
EOF
run "$D" "${DAY[@]}" postpone 2 1
expect "postpone a repeating entry" 1 <<'EOF'
--- stderr
quendaris-cli: line 2 of today's view is not a one-off entry; only those can be postponed
EOF

# An advance notice leads back to its entry.
run_writing "$D" "${DAY[@]}" postpone 6 3
expect "postpone 6 3" 0 <<<'24/05/14 05 1 美容院'
STORE[2]='24/05/14 05 1 美容院'
files_are "postpone 6 3: the date alone moves, no history"

run_writing "$D" "${DAY[@]}" complete 5
expect "complete 5: a yearly entry is hidden" 0 <<<'@@/05/10*03 2 母の誕生日'
STORE[3]='@@/05/10*03 2 母の誕生日'
files_are "complete 5: no history for a hidden entry"

run_writing "$D" "${DAY[@]}" complete 1
expect "complete 1: a one-off entry is deleted" 0 <<<'24/05/08 03 1 歯医者'
STORE=("${STORE[@]:1}")
HIS+=('24/05/08 03 1 歯医者')
files_are "complete 1: into the history first"

run_writing "$D" "${DAY[@]}" delete 1
expect "delete 1" 0 <<<'24/05/10 00 6 旅行 ▼FROM▼24/05/01'
STORE=("${STORE[@]:1}")
HIS+=('24/05/10 00 6 旅行 ▼FROM▼24/05/01')
files_are "delete 1: into the history first"

run_writing "$D" "${DAY[@]}" delete 3
expect "delete 3" 0 <<<'@@/@@/25 00 3 -給料日'
STORE=("${STORE[@]:0:2}" "${STORE[@]:3}")
HIS+=('@@/@@/25 00 3 -給料日')
files_are "delete 3"

# Without the history setting nothing goes to a history file.
N=$WORK/no-history
dat "$N" '24/05/08 00 1 歯医者' '@@/@@/W4 00 4 ゴミ出し'
run_writing "$N" "${DAY[@]}" delete 1
expect "delete without history" 0 <<<'24/05/08 00 1 歯医者'
same_bytes "delete without history: data file" "$N/Quendari.dat" '@@/@@/W4 00 4 ゴミ出し'
if [ -e "$N/Quendari.his" ]; then not_ok "delete without history wrote Quendari.his"; else ok; fi

# --- refusals: the folder stays byte for byte as it was ------------------------------------

R=$WORK/refusals
dat "$R" '24/05/08 00 1 歯医者' '@@/@@/W4*00 4 ゴミ出し' '24/05/06 00 x 種類が読めない行' '@@/@@/W5*00 4 '
ini "$R" SAVEHIS=1
cp932 '24/01/01 00 1 前の削除' >"$R/Quendari.his"

# refused STATUS STDERR ARGS... : the command on R is refused with exactly this on stderr.
refused() {
    local status=$1 stderr=$2
    shift 2
    run "$R" "${DAY[@]}" "$@"
    expect "refused: $*" "$status" <<<"--- stderr
$stderr"
}

usage() { printf 'quendaris-cli: %s\nTry '\''quendaris-cli --help'\''.' "$1"; }

# The window's own checks and messages.
refused 1 "$BAD_DATE" add once 98/02/29 歯医者
refused 1 "$BAD_DATE" add once 24/04/31 歯医者
refused 1 "$BAD_DATE" add yearly 02/29 閏日
refused 1 "$BAD_DATE" add period 24/02/30 24/03/05 旅行
refused 1 "$PERIOD_ORDER" add period 24/05/09 24/05/09 旅行
refused 1 "$UNFIT" add once 24/13/01 歯医者
refused 1 "$UNFIT" add monthly 0 給料日
refused 1 "$UNFIT" add once 24/05/08 --lead 21 歯医者
refused 1 "$UNFIT" add weekly 4 ''
refused 1 '予定の文にタブや改行などの制御文字が含まれているため登録できません' add weekly 4 $'ゴミ\t出し'
refused 1 '予定の文にシフトＪＩＳで表せない文字（U+1F600）が含まれているため登録できません' add once 24/05/08 '歯医者😀'
refused 1 '期間形式の予定の文には「▼FROM▼」を含められません' add period 24/05/01 24/05/10 '旅行 ▼FROM▼'

# Lines that cannot be loaded raise the window's question, answered Cancel...
refused 1 "$QUESTION
$CANCELLED" hide 1
# ...except by delete, which asked for exactly that: the line goes, without history.
B=$WORK/bad-line
dat "$B" '24/05/06 00 x 種類が読めない行' '24/05/08 00 1 歯医者'
ini "$B" SAVEHIS=1
run_writing "$B" "${DAY[@]}" delete 1
expect "delete: a line that cannot be loaded" 0 <<EOF
24/05/06 00 x 種類が読めない行
--- stderr
$QUESTION
quendaris-cli: answered OK
EOF
same_bytes "delete: only the bad line is gone" "$B/Quendari.dat" '24/05/08 00 1 歯医者'
if [ -e "$B/Quendari.his" ]; then not_ok "delete: a bad line is not copied to the history"; else ok; fi

# What the window's buttons would not offer.
refused 1 'quendaris-cli: line 2 is not a repeating entry; only those can be hidden or released' hide 2
refused 1 'quendaris-cli: line 3 is hidden already' hide 3
refused 1 'quendaris-cli: line 4 has a missing part, so it cannot be released; mend it in the window' release 4

# Commands that cannot run.
refused 2 'quendaris-cli: there is no line 5; the list has 4' delete 5
refused 2 "$(usage "delete needs the line number N of 'list', from 1")" delete 0
refused 2 "$(usage "hide needs the line number N of 'list', from 1")" hide x
refused 2 "$(usage "release needs the line number N of 'list'")" release
refused 2 "$(usage 'unexpected argument 2')" delete 1 2
refused 2 "$(usage '--lead is not possible with weekly entries; their lead days are always 00')" add weekly 4 --lead 2 ゴミ出し
refused 2 "$(usage '--lead needs the number of days (0-20)')" add once 24/05/08 --lead x 歯医者
refused 2 "$(usage 'usage: add once YY/MM/DD [--lead N] TEXT')" add once 24-05-08 歯医者
refused 2 "$(usage 'usage: add once YY/MM/DD [--lead N] TEXT')" add once 24/05/08
refused 2 "$(usage 'usage: add yearly MM/DD [--lead N] TEXT')" add yearly 24/05/08 誕生日
refused 2 "$(usage 'usage: add weekly D TEXT (D 1-7, 1 = Sunday)')" add weekly 8 ゴミ出し
refused 2 "$(usage 'usage: add nth K D TEXT (K 1-5 or last, D 1-7, 1 = Sunday)')" add nth 6 4 会議
refused 2 "$(usage 'usage: add period START END [--lead N] TEXT (dates YY/MM/DD)')" add period 24/05/01 旅行
refused 2 "$(usage 'unknown kind daily; use once, yearly, monthly, weekly, nth or period')" add daily 歯医者
refused 2 "$(usage 'add needs a kind: once, yearly, monthly, weekly, nth or period')" add
refused 2 "$(usage 'unexpected argument x')" list x

# The history file cannot be written: the line stays stored.
H=$WORK/history-is-folder
dat "$H" '24/05/08 00 1 歯医者'
ini "$H" SAVEHIS=1
mkdir "$H/Quendari.his"
run "$H" "${DAY[@]}" delete 1
expect "delete: history file that is a folder" 2 <<EOF
--- stderr
quendaris-cli: 削除する予定を履歴ファイル Quendari.his に書き込めなかったため、この変更を取り消しました。
quendaris-cli: $H/Quendari.his: Is a directory
EOF

# The data file cannot be replaced: that is known before the history is
# written, so neither file changes and a retry appends nothing twice.
RO=$WORK/read-only-data
dat "$RO" '24/05/08 00 1 歯医者'
ini "$RO" SAVEHIS=1
chmod 444 "$RO/Quendari.dat"
for cmd in "delete 1" "complete 1" "delete 1"; do
    run_writing "$RO" "${DAY[@]}" $cmd
    expect "$cmd: read-only data file" 2 <<EOF
--- stderr
quendaris-cli: 予定を Quendari.dat に保存できなかったため、この変更を取り消しました。
quendaris-cli: $RO/Quendari.dat: Permission denied
EOF
    [ ! -e "$RO/Quendari.his" ] && ok || not_ok "$cmd: read-only data file: the history was written"
done
chmod 644 "$RO/Quendari.dat"

# A data file that cannot be read is never saved over.
U=$WORK/unreadable
mkdir -p "$U/Quendari.dat"
run "$U" "${DAY[@]}" add once 24/05/08 歯医者
expect "add: data file that is a folder" 2 <<EOF
--- stderr
quendaris-cli: $U/Quendari.dat: Is a directory
EOF

run_writing "$WORK/no-such-folder" list
expect "list: no such folder" 2 <<EOF
--- stderr
quendaris-cli: $WORK/no-such-folder: No such file or directory
EOF

# While the window holds the lock, writing is refused and reading works.
hold_as_window "$XDG_RUNTIME_DIR/QUENDARIS.lock"
refused 2 'quendaris-cli: the program is running; close it or use the window' add weekly 4 ゴミ出し
refused 2 'quendaris-cli: the program is running; close it or use the window' delete 2
refused 2 'quendaris-cli: the program is running; close it or use the window' complete 1
run "$R" list
show_tabs
expect "list while the program runs" 0 <<'EOF'
1<TAB>24/05/06 00 x 種類が読めない行
2<TAB>24/05/08 00 1 歯医者
3<TAB>@@/@@/W4*00 4 ゴミ出し
4<TAB>@@/@@/W5*00 4 
EOF
release_window

# --- complete and postpone: refusals on today's view ----------------------------------------

# Children's Day: two built-in rows, a stored text that looks like an advance
# notice (so it leads back to nothing), a real advance notice, and a bad line
# that makes the view end with its message.
R=$WORK/today-refusals
DAY=(--date 2024-05-05)
dat "$R" '24/05/06 01 1 歯医者' '24/05/05 00 1 [後 9日] 罠' '@@/@@/Z9 00 x 壊れた行'
ini "$R" SAVEHIS=1
mkdir "$R/Quendari.his"

refused 1 "$BAD_MSG
quendaris-cli: line 1 of today's view is a built-in event or a period; it cannot be completed" complete 1
refused 1 "$BAD_MSG
quendaris-cli: line 3 of today's view leads to no stored entry; nothing was changed" complete 3
refused 1 "$BAD_MSG
quendaris-cli: line 2 of today's view is not a one-off entry; only those can be postponed" postpone 2 1
refused 2 "$BAD_MSG
quendaris-cli: there is no line 5 of today's view; it has 4" complete 5
refused 2 "$BAD_MSG
quendaris-cli: 削除する予定を履歴ファイル Quendari.his に書き込めなかったため、この変更を取り消しました。
quendaris-cli: $R/Quendari.his: Is a directory" complete 4
refused 2 "$(usage "postpone needs the line number N of 'today', from 1, and the days 1-7")" postpone 4 8
refused 2 "$(usage "postpone needs the line number N of 'today', from 1, and the days 1-7")" postpone 4
refused 2 "$(usage "complete needs the line number N of 'today', from 1")" complete 0

# Done in spite of the view's message: exit 0, the message on stderr.
run_writing "$R" "${DAY[@]}" postpone 4 7
expect "postpone next to a bad line" 0 <<EOF
24/05/13 01 1 歯医者
--- stderr
$BAD_MSG
EOF
same_bytes "postpone next to a bad line: data file" "$R/Quendari.dat" '24/05/05 00 1 [後 9日] 罠' '24/05/13 01 1 歯医者' '@@/@@/Z9 00 x 壊れた行'

# The settings file is there but cannot be read: whether to keep a history is
# unknown, so no command deletes anything (exit 2) and no file changes.
S=$WORK/settings-unreadable
for odd in folder "link loop"; do
    rm -rf "$S"
    dat "$S" '24/05/01 00 1 昔の予定' '24/05/08 00 1 歯医者'
    if [ "$odd" = folder ]; then mkdir "$S/Quendari.ini"; reason='Is a directory'
    else ln -s Quendari.ini "$S/Quendari.ini"; reason='Too many levels of symbolic links'; fi
    for cmd in "delete 2" "complete 1" "past --delete"; do
        run "$S" --date 2024-05-08 $cmd
        expect "$cmd with a settings file that cannot be read ($odd)" 2 <<EOF
--- stderr
quendaris-cli: 設定ファイル Quendari.ini を読み込めないため、削除する予定を履歴に残すかどうか分かりません。削除を取りやめました。
quendaris-cli: $S/Quendari.ini: $reason
EOF
    done
done

# A text longer than the editor takes is refused alike by every command; none cuts it.
L=$WORK/long-text
long=$(printf 'あ%.0s' $(seq 600))
dat "$L" "@@/@@/25 00 3 $long"
for cmd in hide add; do
    if [ $cmd = hide ]; then run "$L" "${DAY[@]}" hide 1; else run "$L" "${DAY[@]}" add monthly 26 "$long"; fi
    expect "$cmd: a text of 1200 bytes" 1 <<EOF
--- stderr
予定の文が長すぎるため登録できません（９９９バイトまで、この文は１２００バイトです）
EOF
done

finish
