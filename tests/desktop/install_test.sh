#!/usr/bin/env bash
# The desktop entry, the icons and the autostart switch, installed into a
# private home the way `make install`, `make autostart` and `make no-autostart`
# do it. Reinstalling must leave the data files beside the program alone.
#
#   install_test.sh CMAKE BUILD_DIR
set -u
if [ $# -ne 2 ]; then
    echo "usage: $0 CMAKE BUILD_DIR" >&2
    exit 2
fi
CMAKE=$1
BUILD=$(cd "$2" && pwd)
SCRIPT=$(cd "$(dirname "$0")/../.." && pwd)/scripts/desktop-integration.sh

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
export HOME="$WORK/home" LC_ALL=C.UTF-8
unset XDG_DATA_HOME XDG_CONFIG_HOME
mkdir -p "$HOME"
. "$(dirname "$0")/../tally.sh"

ENTRY=$HOME/.local/share/applications/quendaris32.desktop
AUTOSTART=$HOME/.config/autostart/quendaris32.desktop
ICONS=$HOME/.local/share/icons/hicolor

# --- install and reinstall keep the data files --------------------------------------

PREFIX=$WORK/quendaris32
snapshot() { (cd "$PREFIX" && stat -c '%n %i %s %Y' Quendari.* && sha256sum Quendari.*); }
install_all() {
    "$CMAKE" --install "$BUILD" --prefix "$PREFIX" >/dev/null && bash "$SCRIPT" install "$PREFIX" "$BUILD" >/dev/null
}
check "first install" install_all
printf '24/05/08 00 1 \x8e\x95\x88\xe3\x8e\xd2\r\n' >"$PREFIX/Quendari.dat"
printf '[INIT]\r\nSTARTWK=1\r\n' >"$PREFIX/Quendari.ini"
printf '24/05/01 00 1 old\r\n' >"$PREFIX/Quendari.his"
before=$(snapshot)
check "reinstall" install_all
after=$(snapshot)
if [ -n "$before" ] && [ "$before" = "$after" ]; then ok; else
    not_ok "reinstalling changed the data files" "$(diff <(echo "$before") <(echo "$after"))"
fi

# --- the entry and the icons ----------------------------------------------------------

check "desktop-file-validate accepts the entry" desktop-file-validate "$ENTRY"
if out=$(desktop-file-validate "$ENTRY" 2>&1) && [ -z "$out" ]; then ok; else not_ok "desktop-file-validate has remarks" "$out"; fi
for key in "Exec=\"$PREFIX/quendaris\"" "TryExec=$PREFIX/quendaris" 'Icon=quendaris32' 'Categories=Office;Calendar;' \
    'Name=QUENDARIS32' 'Name[ja]=クエンダリス３２'; do
    if grep -qxF -- "$key" "$ENTRY"; then ok; else not_ok "the entry lacks $key" "$(cat "$ENTRY")"; fi
done
check "the scalable icon is the SVG" cmp "$ICONS/scalable/apps/quendaris32.svg" "$(dirname "$SCRIPT")/../assets/desktop/quendaris32.svg"
size=$(/usr/bin/python3 -c '
import struct, sys
with open(sys.argv[1], "rb") as f:
    head = f.read(24)
assert head[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
print("%dx%d" % struct.unpack(">II", head[16:24]))' "$ICONS/48x48/apps/quendaris32.png" 2>&1)
if [ "$size" = 48x48 ]; then ok; else not_ok "the 48 px icon" "$size"; fi

# --- a folder whose name the entry must quote: the menu still starts the program ------

ODD=$WORK/'my apps $HOME "q" `x` \y'
mkdir -p "$ODD"
printf '#!/bin/sh\necho started >"%s/started"\n' "$WORK" >"$ODD/quendaris"
chmod +x "$ODD/quendaris"
check "install into a folder with reserved characters" bash "$SCRIPT" install "$ODD" "$BUILD"
check "desktop-file-validate accepts the quoted entry" desktop-file-validate "$ENTRY"
check "the desktop starts the program from the entry" gio launch "$ENTRY"
for _ in $(seq 50); do [ -f "$WORK/started" ] && break; sleep 0.1; done
if [ -f "$WORK/started" ]; then ok; else not_ok "the program did not start from $(grep '^Exec=' "$ENTRY")"; fi

# A "%" in the path: GLib would hide such an entry, so none is written.
rm -f "$ENTRY"
mkdir -p "$WORK/100%"
cp "$ODD/quendaris" "$WORK/100%/"
check "install into a folder with a percent sign" bash "$SCRIPT" install "$WORK/100%" "$BUILD"
if [ ! -e "$ENTRY" ]; then ok; else not_ok "an entry was written for a path with '%'" "$(cat "$ENTRY")"; fi
check "reinstall" bash "$SCRIPT" install "$PREFIX" "$BUILD"

# --- autostart on and off -----------------------------------------------------------------

check "autostart" bash "$SCRIPT" autostart
check "the autostart entry is the menu's entry" cmp "$ENTRY" "$AUTOSTART"
check "no-autostart" bash "$SCRIPT" no-autostart
if [ ! -e "$AUTOSTART" ] && [ -f "$ENTRY" ]; then ok; else not_ok "no-autostart left $AUTOSTART or took the menu entry"; fi
check "no-autostart when already off" bash "$SCRIPT" no-autostart

# Installing elsewhere moves the login start along; a place that can have no
# entry leaves none behind that would start the older copy.
check "autostart again" bash "$SCRIPT" autostart
MOVED=$WORK/moved
mkdir -p "$MOVED"
cp "$ODD/quendaris" "$MOVED/"
check "install elsewhere" bash "$SCRIPT" install "$MOVED" "$BUILD"
if grep -qxF "Exec=\"$MOVED/quendaris\"" "$AUTOSTART"; then ok; else not_ok "the autostart entry still starts the old copy" "$(grep '^Exec' "$AUTOSTART")"; fi
check "install into a folder with a percent sign again" bash "$SCRIPT" install "$WORK/100%" "$BUILD"
if [ ! -e "$ENTRY" ] && [ ! -e "$AUTOSTART" ]; then ok; else not_ok "entries for the older copy were left"; fi
check "reinstall" bash "$SCRIPT" install "$PREFIX" "$BUILD"

rm -f "$ENTRY"
if bash "$SCRIPT" autostart >/dev/null 2>&1 || [ -e "$AUTOSTART" ]; then
    not_ok "autostart without an installed entry must refuse"
else ok; fi

# XDG_CONFIG_HOME and XDG_DATA_HOME are honoured when absolute.
export XDG_DATA_HOME=$WORK/data XDG_CONFIG_HOME=$WORK/config
check "install under XDG_DATA_HOME" bash "$SCRIPT" install "$PREFIX" "$BUILD"
check "autostart under XDG_CONFIG_HOME" bash "$SCRIPT" autostart
check "both are there" test -f "$WORK/data/applications/quendaris32.desktop" -a -f "$WORK/config/autostart/quendaris32.desktop"

finish
