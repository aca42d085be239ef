#!/usr/bin/env bash
# Links planted by another user (nobody) in a data folder others may write
# to, met by commands run as root: never followed to a file outside, and each
# refused with a message naming the link. Needs root and runuser; skipped
# (status 77) elsewhere.
. "$(dirname "$0")/lib.sh" "$@"

if [ "$(id -u)" != 0 ] || ! runuser -u nobody -- true 2>/dev/null; then
    echo "SKIPPED: planting links as another user needs root and runuser -u nobody"
    exit 77
fi
# nobody passes through the work folder to the shared one, and reads nothing else.
chmod 711 "$WORK"
S=$WORK/shared
mkdir "$S"
chmod 1777 "$S"
ROOT_FILE=$WORK/root-file
printf 'root only\n' >"$ROOT_FILE"
chmod 600 "$ROOT_FILE"
plant() { runuser -u nobody -- ln -s "$1" "$S/$2" || not_ok "nobody could not plant $S/$2"; }
root_file_intact() {
    if [ "$(cat "$ROOT_FILE")" = 'root only' ] && [ "$(stat -c %U "$ROOT_FILE")" = root ]; then ok; else not_ok "$1: the file outside was changed"; fi
}
fresh() {
    rm -rf "${S:?}"/* "$S"/.[!.]*
    dat "$S" '24/05/07 00 1 歯医者' '@@/@@/15 00 3 給料日'
    ini "$S" SAVEHIS=1
}
DATA_FOLLOW='a symbolic link that is not yours or lies in a folder others may write to; not followed'

# --- the data file -------------------------------------------------------------

fresh
rm "$S/Quendari.dat"
plant "$ROOT_FILE" Quendari.dat
for cmd in list today 'add once 24/05/20 歯医者の予約' 'past --delete'; do
    # shellcheck disable=SC2086
    run_writing "$S" --date 2024-05-08 $cmd
    expect "$cmd through a planted data file link" 2 <<EOF
--- stderr
quendaris-cli: $S/Quendari.dat: $DATA_FOLLOW
EOF
    root_file_intact "$cmd"
done
[ -L "$S/Quendari.dat" ] && ok || not_ok "the planted data file link was replaced"

# Root's own link is no better there: anyone may put another in its place.
fresh
mv "$S/Quendari.dat" "$WORK/kept.dat"
ln -s "$WORK/kept.dat" "$S/Quendari.dat"
run_writing "$S" --date 2024-05-08 add once 24/05/20 歯医者の予約
expect "add through root's own link in a shared folder" 2 <<EOF
--- stderr
quendaris-cli: $S/Quendari.dat: $DATA_FOLLOW
EOF
same_bytes "root's own linked data file untouched" "$WORK/kept.dat" '24/05/07 00 1 歯医者' '@@/@@/15 00 3 給料日'

# --- the history ---------------------------------------------------------------

fresh
plant "$ROOT_FILE" Quendari.his
run_writing "$S" --date 2024-05-08 delete 1
expect "delete with a planted history link" 2 <<EOF
--- stderr
quendaris-cli: 削除する予定を履歴ファイル Quendari.his に書き込めなかったため、この変更を取り消しました。
quendaris-cli: $S/Quendari.his: a symbolic link; not followed
EOF
root_file_intact "delete"
same_bytes "delete refused: data file untouched" "$S/Quendari.dat" '24/05/07 00 1 歯医者' '@@/@@/15 00 3 給料日'
run_writing "$S" history
expect "history through a planted link" 2 <<EOF
--- stderr
quendaris-cli: $S/Quendari.his: a symbolic link; not followed
EOF

# --- the backup ------------------------------------------------------------------

fresh
plant "$ROOT_FILE" Quendari.bak
run_writing "$S" --date 2024-05-08 add once 24/05/20 歯医者の予約
expect "add with a planted backup link: saved, with a warning" 0 <<EOF
24/05/20 00 1 歯医者の予約
--- stderr
quendaris-cli: warning: この日最初の保存の前の予定を Quendari.bak に残せませんでした（予定は保存しました）。
quendaris-cli: warning: $S/Quendari.bak: a symbolic link; not followed
EOF
root_file_intact "add"
[ -L "$S/Quendari.bak" ] && ok || not_ok "the planted backup link was replaced"

# --- the XDG data folder of a system-wide copy ------------------------------------

# A copy in a folder root does not own uses the XDG data folder.
SYS=$WORK/system
mkdir "$SYS"
cp "$CLI" "$SYS/"
chown nobody "$SYS"
XDG=$WORK/xdg
mkdir -p "$XDG" "$WORK/nobodys"
chown nobody "$WORK/nobodys"
xdg_run() { (cd "$WORK" && XDG_DATA_HOME=$XDG "$SYS/quendaris-cli" "$@") >"$WORK/out" 2>"$WORK/err"; RC=$?; }

ln -s "$WORK/nobodys" "$XDG/quendaris32"
xdg_run list
expect "an XDG folder linked to another user's folder" 2 <<EOF
--- stderr
quendaris-cli: $WORK/nobodys: the folder for the data files belongs to another user; not used
EOF
rm "$XDG/quendaris32"

chmod 1777 "$XDG"
runuser -u nobody -- ln -s "$WORK/nobodys" "$XDG/quendaris32"
xdg_run list
expect "an XDG folder link planted by another user" 2 <<EOF
--- stderr
quendaris-cli: $XDG/quendaris32: $DATA_FOLLOW (the folder for the data files)
EOF
rm "$XDG/quendaris32"
chmod 700 "$XDG"

mkdir "$XDG/quendaris32"
chmod 777 "$XDG/quendaris32"
xdg_run --date 2024-05-08 add once 24/05/20 歯医者の予約
expect "an XDG folder open to everyone is made private first" 0 <<EOF
24/05/20 00 1 歯医者の予約
--- stderr
quendaris-cli: warning: データのフォルダー $XDG/quendaris32 は他のユーザーも書き込める状態だったため、自分だけが使えるようにしました（0700）。
EOF
[ "$(stat -c %a "$XDG/quendaris32")" = 700 ] && ok || not_ok "the XDG folder is still open to others"

finish
