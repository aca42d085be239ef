#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the program and the tests need.
# Does nothing when all of them are present; uses sudo when not run as root.
set -euo pipefail

packages=(
  cmake g++ make pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libqt6svg6
  libqt6printsupport6 poppler-utils
  qt6-translations-l10n
  fonts-ipafont-gothic libfontconfig-dev
  xdg-utils
  libgtest-dev
  xvfb xauth libxcb1-dev x11-utils
  librsvg2-bin desktop-file-utils libglib2.0-bin
  python3-icalendar python3-dateutil calcurse
  libical-dev libicu-dev khal
  # CalDAV servers' answers are read by libxml2.
  libxml2-dev
  # The program runs vdirsyncer (and secret-tool, curl) to keep the calendar
  # folder in step with a CalDAV server; the tests run it against Radicale
  # and Xandikos started on 127.0.0.1.
  vdirsyncer libsecret-tools curl radicale xandikos
  # A real secret store for that test: a keyring of its own on a private bus (a few seconds).
  gnome-keyring
  strace
  dbus-daemon dbus-session-bus-common
  dpkg-dev lintian appstream man-db bash-completion
  weston qt6-wayland
)
[ "${WITH_GUI_TOOLS:-0}" = 1 ] && packages+=(imagemagick xdotool faketime openbox)
# What a screen reader sees, for tests/a11y/atspi_names.sh.
[ "${WITH_GUI_TOOLS:-0}" = 1 ] && packages+=(dbus-x11 at-spi2-core python3-pyatspi gir1.2-atspi-2.0)
[ "${WITH_FUZZ:-0}" = 1 ] && packages+=(clang libclang-rt-14-dev)
[ "${WITH_BENCH:-0}" = 1 ] && packages+=(remind faketime)

missing=()
for p in "${packages[@]}"; do
  # "install ok installed", or "hold ok installed" for a package the user holds.
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q ' ok installed$' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=
if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; fi
echo "Installing: ${missing[*]}"
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 update -qq
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 install -y -qq --no-install-recommends "${missing[@]}"
