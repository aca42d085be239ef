#!/usr/bin/env bash
# Builds quendaris32_<version>_<arch>.deb from a build folder with Debian's
# own tools: the binaries stripped under /usr/bin, the menu entry, the
# hicolor icons drawn from the program's SVG, the AppStream metadata, the
# manual pages, the bash completion and the documents Debian asks for.
# The libraries it needs are computed by dpkg-shlibdeps; the fonts and Qt's
# plugins, which no binary names, are added by hand.
#
#   make-deb.sh BUILD_DIR OUT_DIR     prints the package's path
set -euo pipefail
umask 022

if [[ $# -ne 2 ]]; then
    echo "usage: $0 BUILD_DIR OUT_DIR" >&2
    exit 2
fi
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
out=$(cd "$2" && pwd)
name=quendaris32
appid=org.example.$name

for tool in dpkg-deb dpkg-shlibdeps rsvg-convert strip gzip; do
    command -v "$tool" >/dev/null || { echo "make-deb: $tool is missing (scripts/install-deps.sh installs it)" >&2; exit 2; }
done
for program in quendaris quendaris-cli; do
    [[ -x $build/$program ]] || { echo "make-deb: $build/$program is not built" >&2; exit 2; }
done

# The version the binaries were built with is the package's.
version=$("$build/quendaris-cli" --version)
version=${version#quendaris-cli }
arch=$(dpkg --print-architecture)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
root=$work/root
mkdir -p "$root"

# --- files ----------------------------------------------------------------------------
install -d "$root/usr/bin"
for program in quendaris quendaris-cli; do
    install -m 755 "$build/$program" "$root/usr/bin/$program"
    strip --strip-unneeded --remove-section=.comment --remove-section=.note "$root/usr/bin/$program"
done

share=$root/usr/share
install -d "$share/applications"
# The packaged program is found on PATH, as every menu expects.
sed -e 's/@EXEC@/quendaris/' -e 's/@TRYEXEC@/quendaris/' "$here/assets/desktop/$name.desktop.in" >"$share/applications/$name.desktop"
chmod 644 "$share/applications/$name.desktop"

svg=$here/assets/desktop/$name.svg
install -D -m 644 "$svg" "$share/icons/hicolor/scalable/apps/$name.svg"
for size in 16 22 24 32 48 64 128 256; do
    install -d "$share/icons/hicolor/${size}x$size/apps"
    rsvg-convert -w "$size" -h "$size" -o "$share/icons/hicolor/${size}x$size/apps/$name.png" "$svg"
    chmod 644 "$share/icons/hicolor/${size}x$size/apps/$name.png"
done

install -D -m 644 "$here/packaging/$appid.metainfo.xml" "$share/metainfo/$appid.metainfo.xml"
install -D -m 644 "$here/packaging/quendaris-cli.bash-completion" "$share/bash-completion/completions/quendaris-cli"

install -d "$share/man/man1"
for page in quendaris.1 quendaris-cli.1; do
    sed "s/@VERSION@/$version/" "$here/packaging/$page" | gzip -9n >"$share/man/man1/$page.gz"
done

doc=$share/doc/$name
install -D -m 644 "$here/packaging/copyright" "$doc/copyright"
gzip -9n <"$here/packaging/changelog" >"$doc/changelog.gz"
chmod 644 "$doc/changelog.gz"

# --- control ----------------------------------------------------------------------------
# dpkg-shlibdeps reads the package's name from a control file of a source tree.
mkdir -p "$work/src/debian"
printf 'Source: %s\n\nPackage: %s\nArchitecture: any\n' "$name" "$name" >"$work/src/debian/control"
shlibs=$(cd "$work/src" && dpkg-shlibdeps -O "$root/usr/bin/quendaris" "$root/usr/bin/quendaris-cli" 2>"$work/shlibdeps.log") || {
    cat "$work/shlibdeps.log" >&2
    exit 1
}
shlibs=${shlibs#shlibs:Depends=}
# The Japanese faces the settings name, Qt's Wayland plugin (X11's comes with
# Qt's own GUI library) and Qt's Japanese texts for the message boxes' buttons.
depends="$shlibs, fonts-ipafont-gothic, qt6-wayland, qt6-translations-l10n"

install -d -m 755 "$root/DEBIAN"
(cd "$root" && find usr -type f -print0 | sort -z | xargs -0 md5sum) >"$root/DEBIAN/md5sums"
chmod 644 "$root/DEBIAN/md5sums"
size=$(du -sk --exclude=DEBIAN "$root" | cut -f1)
cat >"$root/DEBIAN/control" <<CONTROL
Package: $name
Version: $version
Architecture: $arch
Maintainer: QUENDARIS32 developers <quendaris32@example.org>
Installed-Size: $size
Depends: $depends
Recommends: xdg-utils
Section: utils
Priority: optional
Homepage: https://quendaris32.example.org/
Description: Japanese desktop scheduler that tells what is due at every start
 QUENDARIS32 is a small single-user scheduler with Japanese windows. Every
 time it starts it shows today's entries, advance notices of the coming days,
 running periods and the holidays of the day, or the coming week, next to a
 picture of the user's choice, and greets the user.
 .
 Entries are one-off dates, yearly and monthly days, weekdays, the n-th or
 last weekday of a month, and periods, kept in a plain Shift-JIS text file.
 The terminal companion quendaris-cli shows and changes them with the same
 rules as the window. Each user's files are kept in
 ~/.local/share/quendaris32.
CONTROL
chmod 644 "$root/DEBIAN/control"

deb=$out/${name}_${version}_$arch.deb
dpkg-deb --root-owner-group -Zxz --build "$root" "$deb" >/dev/null
echo "$deb"
