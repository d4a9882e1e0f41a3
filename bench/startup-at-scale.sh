#!/usr/bin/env bash
# Start-up with some thousands of installed faces: Glyvarin from its start to its first
# visible window, and the Display action over a full collection, with Debian's
# fonts-noto-core, fonts-noto-extra and fonts-texgyre added to the machine's fonts. GNOME
# Fonts (gnome-font-viewer), when installed, is timed the same way in the same run.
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

bench/time-to-window.sh glyvarin "$runs" "$PWD/$build/bin/glyvarin"
if command -v gnome-font-viewer >/dev/null; then
    # GTK 4 draws with cairo here: Xvfb has no GPU. Its window maps before its font list
    # has been filled, so this is a lenient measure for the peer.
    GSK_RENDERER=cairo NO_AT_BRIDGE=1 WINDOW_NAME=gnome-font-viewer \
        bench/time-to-window.sh gnome-font-viewer "$runs" \
        dbus-run-session -- sh -c "exec gnome-font-viewer 2>/dev/null"
fi
QT_QPA_PLATFORM=offscreen "$build/bin/bench_collection" --benchmark_repetitions="$runs" \
    --benchmark_report_aggregates_only=true
