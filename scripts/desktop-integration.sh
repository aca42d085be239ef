#!/usr/bin/env bash
# Puts the program into the user's desktop menu and, on request, into the
# session's autostart, following the freedesktop.org conventions.
#
#   desktop-integration.sh install PREFIX BUILD_DIR  desktop entry + hicolor icons
#   desktop-integration.sh autostart                 start the program at every login
#   desktop-integration.sh no-autostart              stop doing so
#
# Only files under $XDG_DATA_HOME (~/.local/share) and $XDG_CONFIG_HOME
# (~/.config) are written; the program's folder and its data files are not
# touched.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
name=quendaris32

# The XDG base folders, which must be absolute to count.
data_home=${XDG_DATA_HOME:-}
[[ $data_home == /* ]] || data_home=$HOME/.local/share
config_home=${XDG_CONFIG_HOME:-}
[[ $config_home == /* ]] || config_home=$HOME/.config
entry=$data_home/applications/$name.desktop
autostart=$config_home/autostart/$name.desktop

# A string value: a backslash is written twice.
string_value() {
    local bs='\'
    printf '%s' "${1//"$bs"/"$bs$bs"}"
}

# A path as the one argument of Exec: quoted, with the characters that the
# desktop entry format reserves inside quotes escaped, and then escaped once
# more as a string value.
exec_arg() {
    local q=$1 bs='\'
    q=${q//"$bs"/"$bs$bs"}
    q=${q//'"'/"$bs"'"'}
    q=${q//'`'/"$bs"'`'}
    q=${q//'$'/"$bs"'$'}
    string_value "\"$q\""
}

install_entry() {
    local prefix=$1 build=$2
    local program
    program=$(cd "$prefix" && pwd)/quendaris
    if [[ ! -x $program ]]; then
        echo "desktop-integration: $program is not installed" >&2
        exit 1
    fi
    # GLib looks for a program named with "%%" literally and hides such an
    # entry, and no entry can hold a line break: say so rather than leave a
    # menu item that cannot start.
    # A path that is not UTF-8 cannot be written into an entry at all.
    if [[ $program == *[[:cntrl:]%]* ]] || ! printf '%s' "$program" | iconv -f UTF-8 -t UTF-8 >/dev/null 2>&1; then
        echo "desktop-integration: no menu entry: the path $program holds a '%', a control character or bytes that are not UTF-8" >&2
        # An entry left from an install elsewhere would start that other copy, with other data files.
        rm -f "$entry" "$autostart"
        return 0
    fi
    local icons=$data_home/icons/hicolor
    install -d "$data_home/applications" "$icons/scalable/apps" "$icons/48x48/apps"
    install -m 644 "$here/assets/desktop/$name.svg" "$icons/scalable/apps/$name.svg"
    install -m 644 "$build/$name.png" "$icons/48x48/apps/$name.png"
    # A newer folder time tells icon caches to look again.
    touch "$icons"

    local text exec_value tryexec_value tmp
    text=$(<"$here/assets/desktop/$name.desktop.in")
    exec_value=$(exec_arg "$program")
    tryexec_value=$(string_value "$program")
    text=${text//@EXEC@/"$exec_value"}
    text=${text//@TRYEXEC@/"$tryexec_value"}
    tmp=$(mktemp "$entry.XXXXXX")
    printf '%s\n' "$text" >"$tmp"
    chmod 644 "$tmp"
    mv -f "$tmp" "$entry"
    echo "Desktop entry: $entry"
    # The login start follows the install, so it never starts an older copy elsewhere.
    if [[ -f $autostart ]]; then
        install -m 644 "$entry" "$autostart"
        echo "Autostart entry updated: $autostart"
    fi
}

case ${1:-} in
install)
    [[ $# -eq 3 ]] || { echo "usage: $0 install PREFIX BUILD_DIR" >&2; exit 2; }
    install_entry "$2" "$3"
    ;;
autostart)
    if [[ ! -f $entry ]]; then
        echo "desktop-integration: $entry is missing; run 'make install' first" >&2
        exit 1
    fi
    install -d "$config_home/autostart"
    install -m 644 "$entry" "$autostart"
    echo "The program now starts at every login ($autostart)."
    ;;
no-autostart)
    rm -f "$autostart"
    echo "The program no longer starts at login."
    ;;
*)
    echo "usage: $0 install PREFIX BUILD_DIR | autostart | no-autostart" >&2
    exit 2
    ;;
esac
