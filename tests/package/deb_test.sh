#!/usr/bin/env bash
# The Debian package as a user gets it: built from the build folder, checked
# by Debian's own tools (lintian, appstreamcli, desktop-file-validate, man),
# unpacked with dpkg-deb -x into a private root and run from there with a
# private HOME. The data must go to the XDG data folder; nothing may be
# written beside the installed programs.
#
#   deb_test.sh BUILD_DIR
set -u
if [ $# -ne 1 ] || [ ! -x "$1/quendaris-cli" ]; then
    echo "usage: $0 BUILD_DIR (with quendaris and quendaris-cli built)" >&2
    exit 2
fi
BUILD=$(cd "$1" && pwd)
HERE=$(cd "$(dirname "$0")/../.." && pwd)

WORK=$(mktemp -d)
ROOT=$WORK/root
trap 'chmod -R u+w "$WORK" 2>/dev/null; rm -rf "$WORK"' EXIT
export LC_ALL=C.UTF-8 HOME="$WORK/home" XDG_RUNTIME_DIR="$WORK/runtime"
unset XDG_DATA_HOME XDG_CONFIG_HOME
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
. "$HERE/tests/tally.sh"

# --- build ----------------------------------------------------------------------------

version=$("$BUILD/quendaris-cli" --version)
version=${version#quendaris-cli }
same "the window program's version" "$("$BUILD/quendaris" --version)" "quendaris $version"
if ! DEB=$(bash "$HERE/scripts/make-deb.sh" "$BUILD" "$WORK" 2>"$WORK/make-deb.log"); then
    not_ok "make-deb.sh" "$(cat "$WORK/make-deb.log")"
    finish
    exit 1
fi
same "the package's name" "$(basename "$DEB")" "quendaris32_${version}_$(dpkg --print-architecture).deb"
same "the package's version" "$(dpkg-deb -f "$DEB" Version)" "$version"

# The libraries come from the binaries, the fonts and Qt's plugins by hand.
depends=$(dpkg-deb -f "$DEB" Depends)
for dep in libc6 libqt6widgets6 libqt6svg6 libfontconfig1 fonts-ipafont-gothic qt6-wayland qt6-translations-l10n; do
    if [[ ", $depends," == *", $dep "* || ", $depends," == *", $dep,"* ]]; then ok; else not_ok "Depends lacks $dep" "$depends"; fi
done

# --- Debian's checks ------------------------------------------------------------------------

# No errors and no warnings; lintian's remarks (I:) are for the README to weigh.
lintian --fail-on error --tag-display-limit 0 "$DEB" >"$WORK/lintian" 2>&1
rc=$?
if [ $rc -eq 0 ] && ! grep -qE '^[EW]:' "$WORK/lintian"; then ok; else not_ok "lintian reports errors or warnings" "$(cat "$WORK/lintian")"; fi

check "dpkg-deb -x" dpkg-deb -x "$DEB" "$ROOT"
SHARE=$ROOT/usr/share
for f in usr/bin/quendaris usr/bin/quendaris-cli usr/share/applications/quendaris32.desktop \
    usr/share/icons/hicolor/scalable/apps/quendaris32.svg usr/share/icons/hicolor/48x48/apps/quendaris32.png \
    usr/share/icons/hicolor/256x256/apps/quendaris32.png usr/share/metainfo/org.example.quendaris32.metainfo.xml \
    usr/share/man/man1/quendaris.1.gz usr/share/man/man1/quendaris-cli.1.gz \
    usr/share/bash-completion/completions/quendaris-cli usr/share/doc/quendaris32/copyright \
    usr/share/doc/quendaris32/changelog.gz; do
    if [ -f "$ROOT/$f" ]; then ok; else not_ok "the package lacks /$f"; fi
done

out=$(appstreamcli validate --no-net "$SHARE/metainfo/org.example.quendaris32.metainfo.xml" 2>&1)
if [ $? -eq 0 ] && ! grep -qE '^[WE]:' <<<"$out"; then ok; else not_ok "appstreamcli validate" "$out"; fi
out=$(desktop-file-validate "$SHARE/applications/quendaris32.desktop" 2>&1)
if [ $? -eq 0 ] && [ -z "$out" ]; then ok; else not_ok "desktop-file-validate" "$out"; fi
if grep -qxF 'Exec="quendaris"' "$SHARE/applications/quendaris32.desktop" || grep -qxF 'Exec=quendaris' "$SHARE/applications/quendaris32.desktop"; then ok; else
    not_ok "the menu entry starts quendaris from PATH" "$(grep '^Exec' "$SHARE/applications/quendaris32.desktop")"
fi
for page in quendaris quendaris-cli; do
    out=$(MANWIDTH=80 man --warnings -l "$SHARE/man/man1/$page.1.gz" 2>&1 >/dev/null)
    if [ $? -eq 0 ] && [ -z "$out" ]; then ok; else not_ok "man $page renders with warnings" "$out"; fi
done

# This version has its release notes, in both places that keep them.
same "the changelog's version" "$(zcat "$SHARE/doc/quendaris32/changelog.gz" | head -1 | sed -E 's/^quendaris32 \(([^)]*)\).*/\1/')" "$version"
same "the metainfo's newest release" "$(grep -o '<release version="[^"]*"' "$SHARE/metainfo/org.example.quendaris32.metainfo.xml" | head -1)" "<release version=\"$version\""

# --- the manual and the completion know every command and option ---------------------------

"$BUILD/quendaris-cli" --help >"$WORK/help"
commands=$(sed -n '/^Commands:/,/^Options:/p' "$WORK/help" | grep -oE '^  [a-z][a-z-]*' | tr -d ' ' | sort -u)
options=$(sed -n '/^Options:/,$p' "$WORK/help" | grep -oE '^  --[a-z-]+' | tr -d ' ' | sort -u)
[ -n "$commands" ] && [ -n "$options" ] || not_ok "no commands or options found in --help" "$(cat "$WORK/help")"
MANWIDTH=200 man -l "$SHARE/man/man1/quendaris-cli.1.gz" 2>/dev/null | col -b >"$WORK/man"
for c in $commands; do
    if grep -qE "^       $c( |$)" "$WORK/man"; then ok; else not_ok "man quendaris-cli lacks the command $c"; fi
done
for o in $options; do
    if grep -qE "^       $o( |,|$)" "$WORK/man"; then ok; else not_ok "man quendaris-cli lacks the option $o"; fi
done

# complete_words WORD... : what Tab offers after these words (the last one is being typed).
complete_words() {
    bash -c '
        . /usr/share/bash-completion/bash_completion
        . "$1"
        shift
        COMP_WORDS=(quendaris-cli "$@")
        COMP_CWORD=$#
        COMP_LINE="quendaris-cli $*"
        COMP_POINT=${#COMP_LINE}
        _quendaris_cli quendaris-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]}"
        printf "%s\n" "${COMPREPLY[@]}" | sort -u' _ "$SHARE/bash-completion/completions/quendaris-cli" "$@"
}
same "Tab offers every command" "$(complete_words '')" "$commands"
same "Tab offers every option" "$(complete_words '--')" "$options"
same "Tab after --date offers the commands" "$(complete_words --date 2024-05-08 '')" "$commands"
same "Tab offers the kinds of add" "$(complete_words add '')" "$(printf '%s\n' monthly nth once period weekly yearly)"
same "Tab completes a kind" "$(complete_words --dir /tmp add pe)" "period"
same "Tab offers on and off to autostart" "$(complete_words autostart '')" "$(printf '%s\n' off on)"

# --- run from the unpacked root --------------------------------------------------------------

# As installed: the programs' folder is not the user's (for root, another user's).
chmod -R a-w "$ROOT/usr"
if [ "$(id -u)" -eq 0 ]; then chown -R 65534:65534 "$ROOT/usr"; fi
snapshot() { find "$ROOT" -printf '%P %y %s %T@\n' | sort; }
before=$(snapshot)
CLI=$ROOT/usr/bin/quendaris-cli
same "quendaris-cli --version" "$("$CLI" --version)" "quendaris-cli $version"
same "quendaris --version" "$("$ROOT/usr/bin/quendaris" --version)" "quendaris $version"

DATA=$HOME/.local/share/quendaris32
out=$("$CLI" --date 2024-05-08 add once 24/05/20 歯医者 2>&1)
same "add from the package" "$out" "24/05/20 00 1 歯医者"
if [ -f "$DATA/Quendari.dat" ]; then ok; else not_ok "the data file is not in $DATA" "$(find "$HOME" "$ROOT/usr/bin")"; fi
same "the data folder is private" "$(stat -c %a "$DATA")" "700"
same "list reads it back" "$("$CLI" list 2>&1)" "1	24/05/20 00 1 歯医者"
same "today on that day" "$("$CLI" --date 2024-05-20 today 2>&1)" "歯医者"

# XDG_DATA_HOME wins; --dir still overrides both.
mkdir -p "$WORK/xdg"
out=$(XDG_DATA_HOME=$WORK/xdg "$CLI" --date 2024-05-08 add yearly 03/14 誕生日 2>&1)
same "add under XDG_DATA_HOME" "$out" "@@/03/14 00 2 誕生日"
if [ -f "$WORK/xdg/quendaris32/Quendari.dat" ] && [ "$(wc -l <"$DATA/Quendari.dat")" = 1 ]; then ok; else
    not_ok "XDG_DATA_HOME was not used" "$(find "$WORK/xdg" "$DATA")"
fi
mkdir -p "$WORK/own"
out=$("$CLI" --dir "$WORK/own" --date 2024-05-08 add weekly 2 会議 2>&1)
if [ -f "$WORK/own/Quendari.dat" ] && [ ! -e "$WORK/xdg/quendaris32/Quendari.his" ]; then ok; else not_ok "--dir was not used" "$out"; fi

out=$("$CLI" autostart on 2>&1)
if grep -qxF "Exec=\"$ROOT/usr/bin/quendaris\"" "$HOME/.config/autostart/quendaris32.desktop" 2>/dev/null; then ok; else
    not_ok "autostart on starts the packaged program" "$out"
fi
check "the autostart entry is valid" desktop-file-validate "$HOME/.config/autostart/quendaris32.desktop"
check "autostart off" "$CLI" autostart off
if [ ! -e "$HOME/.config/autostart/quendaris32.desktop" ]; then ok; else not_ok "autostart off left the entry"; fi

same "nothing was written beside the installed programs" "$(snapshot)" "$before"

# A copy in a folder of the user's own keeps its files beside it, as make run installs it.
mkdir -p "$WORK/folder"
cp "$CLI" "$WORK/folder/"
chmod u+w "$WORK/folder/quendaris-cli"
"$WORK/folder/quendaris-cli" --date 2024-05-08 add once 24/05/21 眼科 >/dev/null 2>&1
if [ -f "$WORK/folder/Quendari.dat" ]; then ok; else not_ok "a folder install did not keep its file beside it"; fi

# XDG_CONFIG_HOME with a trailing slash names the same folder; a copy whose path
# is not strict UTF-8 (an overlong "/") gets no entry, since none could start it.
mkdir -p "$WORK/config"
XDG_CONFIG_HOME=$WORK/config/ "$CLI" autostart on >/dev/null 2>&1
if [ -f "$WORK/config/autostart/quendaris32.desktop" ]; then ok; else not_ok "XDG_CONFIG_HOME with a trailing slash was not used"; fi
XDG_CONFIG_HOME=$WORK/config "$CLI" autostart off >/dev/null 2>&1
odd=$WORK/$'odd\xe0\x80\xaf'
mkdir -p "$odd"
cp "$ROOT/usr/bin/quendaris" "$odd/"
cp "$CLI" "$odd/"
chmod u+w "$odd"/*
out=$(XDG_CONFIG_HOME=$WORK/config "$odd/quendaris-cli" autostart on 2>&1)
status=$?
if [ "$status" = 2 ] && [ ! -e "$WORK/config/autostart/quendaris32.desktop" ]; then ok; else
    not_ok "autostart took a path that is not UTF-8 (status $status)" "$out"
fi

finish
