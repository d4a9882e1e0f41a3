#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing Glyvarin need.
# Does nothing when they are all present already.
set -euo pipefail

packages=(
    # build
    cmake ninja-build g++ pkg-config qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl-dev
    libfreetype-dev libfontconfig-dev libicu-dev libharfbuzz-dev libbenchmark-dev
    # fonts the tests draw with (dejavu-extra: the Light and Condensed families; urw-base35:
    # Type 1 and OpenType copies of one family), and the bitmap fonts the viewer is tried on
    fontconfig fonts-dejavu-core fonts-dejavu-extra fonts-liberation2 fonts-urw-base35 fonts-wine
    # faces of other scripts: Chinese, Japanese and Korean (Noto CJK: four .ttc files; Droid
    # Sans Fallback), Arabic (Amiri), and the Arabic, Hebrew and Thai faces of Noto for text
    # in those code pages; and a variable font with named instances
    fonts-noto-cjk fonts-droid-fallback fonts-hosny-amiri fonts-noto-core fonts-inter-variable
    # desktop check (x11-xserver-utils: xrandr, which splits a screen into two monitors), PDF
    # checks, fuzzing
    xvfb xauth x11-utils x11-xserver-utils xdotool poppler-utils clang libclang-rt-dev
    # the accessibility check: a session bus, the accessibility bus, gdbus to read it
    dbus at-spi2-core libglib2.0-bin
    # the start-up timer (bench/window_timer.cpp)
    libxcb1-dev libxcb-damage0-dev
    # the Debian package (dpkg-shlibdeps) and the checks of its desktop entries and metainfo
    dpkg-dev file desktop-file-utils appstream
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
