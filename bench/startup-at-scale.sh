#!/usr/bin/env bash
# Start-up with some thousands of installed faces: Glyvarin and its floor (a bare Qt program
# showing one sorted list of the same family names) from their start to their mapped and
# painted window, and the Display action over a full collection, with Debian's
# fonts-noto-core, fonts-noto-extra and fonts-texgyre added to the machine's fonts. GNOME
# Fonts (gnome-font-viewer), when installed, is timed in the same rotation as a peer.
#
#     bench/startup-at-scale.sh [runs] [build folder]
#
# The packages are not installed: they are downloaded with apt-get and unpacked into
# <build>/scale-fonts, and a fontconfig file that adds their folder to the system's fonts is
# handed to the programs through FONTCONFIG_FILE. Its cache is built once before timing, as
# on a machine where the packages were installed.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-15}
build=${2:-build}
fonts="$PWD/$build/scale-fonts"

if [ ! -f "$fonts/fonts.conf" ]; then
    mkdir -p "$fonts/debs" "$fonts/cache"
    (cd "$fonts/debs" && apt-get download fonts-noto-core fonts-noto-extra fonts-texgyre)
    for deb in "$fonts"/debs/*.deb; do dpkg-deb -x "$deb" "$fonts/root"; done
    cat >"$fonts/fonts.conf" <<CONF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig>
  <include ignore_missing="yes">/etc/fonts/fonts.conf</include>
  <dir>$fonts/root/usr/share/fonts</dir>
  <cachedir>$fonts/cache</cachedir>
</fontconfig>
CONF
fi
export FONTCONFIG_FILE="$fonts/fonts.conf"
fc-cache "$fonts/root/usr/share/fonts" >/dev/null
echo "faces: $(fc-list | wc -l), families: $(fc-list : family | sort -u | wc -l)"

bin="$PWD/$build/bin"
programs=("floor=$bin/floor_list" "glyvarin=$bin/glyvarin")
ratios="glyvarin/floor"
if command -v gnome-font-viewer >/dev/null; then
    # GTK 4 draws with cairo here: Xvfb has no GPU.
    programs+=("gnome-fonts=env GSK_RENDERER=cairo NO_AT_BRIDGE=1 dbus-run-session -- gnome-font-viewer")
    ratios+=" glyvarin/gnome-fonts"
fi
BUILD="$build" RATIOS="$ratios" bench/time-to-window.sh "$runs" "${programs[@]}"
"$build/bin/bench_collection" --benchmark_repetitions="$runs" \
    --benchmark_report_aggregates_only=true
