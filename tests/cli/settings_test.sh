#!/usr/bin/env bash
# The settings command: every key as the program reads it, in the order of
# the settings table. It only reads: every run also checks that the folder is
# left exactly as it was.
#
#   settings_test.sh /path/to/quendaris-cli
set -u
. "$(dirname "$0")/lib.sh" "$@"

# only REGEX : keeps the lines of the last stdout that match.
only() { grep -E "$1" "$WORK/out" >"$WORK/picked"; mv "$WORK/picked" "$WORK/out"; }

# --- no settings file: every default -----------------------------------------------

D=$WORK/none
mkdir -p "$D"
run "$D" settings
expect "settings: no file prints every default" 0 <<'EOF2'
GIRLTDY=0
GIRLWEK=1
STARTWK=0
IMEAUTO=0
CLNAUTO=0
SAVEHIS=0
USEBMPF=0
ONEVENT=0
BIODISP=1
DSPMESG=1
USEMESG=1
VSIZE00=295
HSIZE00=602
VPOS000=-999
HPOS000=-999
VPOS001=-999
HPOS001=-999
BRTHDAY=
VIEWEDT=
PRINT00=■                  A M                   ///////                   P M                  ■
PRINT01=0     0     0     0     0     1     1     1     1     1     1     1     1     1     1     2
PRINT02=5･････6･････7･････8･････9･････0･････1･････2･････3･････4･････5･････6･････7･････8･････9･････0
PRINT03=
PRINT04=|-----------------------------------------------------------------------------------------|
PRINT05=
PRINT06=5･････6･････7･････8･････9･････0･････1･････2･････3･････4･････5･････6･････7･････8･････9･････0
PRINT07=
PRINT08= メモ１．
PRINT09=-------------------------------------------------------------------------------------------
PRINT10= メモ２．
PRINT11=-------------------------------------------------------------------------------------------
PRINT12= メモ３．
PRINT13=-------------------------------------------------------------------------------------------
UPSPACE=2
LEFTSPC=5
PRNTIME=1
PRNMEMO=1
FNTNAME=ＭＳ Ｐゴシック
FNTSIZE=11
FNTCOLR=clBlack
FNTSTYL=0
HOLIDAY=1
NOTIFY=0
RAWLIST=0
EOF2

# --- a hand-edited file: what each odd value means -------------------------------------

D=$WORK/edited
mkdir -p "$D"
{
    printf '; edited by hand\r\n'
    printf 'GIRLTDY=5\r\n'  # before any section: not a setting
    printf '[init]\r\n'
    printf 'girltdy = abc \r\n'  # not a number: the default
    printf 'GIRLWEK=9\r\n'  # no range test
    printf 'GIRLWEK=2\r\n'  # the first one counts
    printf 'PRNTIME=2\r\n'
    printf 'UPSPACE=0x0A\r\n'
    printf 'LEFTSPC=$3\r\n'
    printf 'PRINT08= メモ１．\r\n'  # the blank around a value is dropped
    printf 'PRINT10=" メモ２．"\r\n'  # unless the value stands in quotation marks
    printf 'SAVEHIS=99999999999999999999\r\n'  # on, however many digits
    printf 'BRTHDAY="96/08/05"\r\n'
    printf 'VIEWEDT=/opt/my viewer; rm -rf ~\r\n'
    printf 'FNTNAME=ＭＳ 明朝\r\n'
    printf 'FNTCOLR=CLNAVY\r\n'
    printf 'FNTSTYL=19\r\n'  # 16 is no style bit
    printf '[Other]\r\n'
    printf 'USEMESG=0\r\n'
} | iconv -f UTF-8 -t CP932 >"$D/Quendari.ini"
run "$D" settings
only '^(GIRLTDY|GIRLWEK|SAVEHIS|PRNTIME|UPSPACE|LEFTSPC|PRINT08|PRINT10|BRTHDAY|VIEWEDT|USEMESG|FNT....)='
expect "settings: a hand-edited file reads as the program reads it" 0 <<'EOF2'
GIRLTDY=0
GIRLWEK=9
SAVEHIS=1
USEMESG=1
BRTHDAY=96/08/05
VIEWEDT=/opt/my viewer; rm -rf ~
PRINT08=メモ１．
PRINT10= メモ２．
UPSPACE=10
LEFTSPC=3
PRNTIME=1
FNTNAME=ＭＳ 明朝
FNTSIZE=11
FNTCOLR=clNavy
FNTSTYL=3
EOF2

# An unreadable colour or style can only come from a hand edit: the defaults are used.
D=$WORK/bad-font
ini "$D" 'FNTCOLR=navy' 'FNTSTYL=256' 'FNTSIZE=12'
run "$D" settings
only '^FNT'
expect "settings: a bad colour and style read as their defaults" 0 <<'EOF2'
FNTNAME=ＭＳ Ｐゴシック
FNTSIZE=12
FNTCOLR=clBlack
FNTSTYL=0
EOF2

# --- failures -------------------------------------------------------------------------

D=$WORK/unreadable
mkdir -p "$D/Quendari.ini"
run "$D" settings
only '^(GIRLTDY|FNTSTYL)='
expect "settings: an unreadable file is said, and the defaults shown" 1 <<EOF2
GIRLTDY=0
FNTSTYL=0
--- stderr
quendaris-cli: $D/Quendari.ini: Is a directory (the values above are the defaults)
EOF2

# Something that is there but no file is not taken for a missing file.
D=$WORK/loop
mkdir -p "$D"
ln -s Quendari.ini "$D/Quendari.ini"
run "$D" settings
only '^SAVEHIS='
expect "settings: a link loop in the file's place is said" 1 <<EOF2
SAVEHIS=0
--- stderr
quendaris-cli: $D/Quendari.ini: Too many levels of symbolic links (the values above are the defaults)
EOF2

D=$WORK/none
run "$D" settings extra
expect "settings: takes no arguments" 2 <<'EOF2'
--- stderr
quendaris-cli: unexpected argument extra
Try 'quendaris-cli --help'.
EOF2

finish
