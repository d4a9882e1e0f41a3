#!/usr/bin/env bash
# Start-up with this machine's fonts: Glyvarin against its floor (a bare Qt program showing
# one sorted list of the same family names), the font viewer against its floor (a bare Qt
# window with one label), and GNOME Fonts (gnome-font-viewer) as a peer when it is installed,
# all timed by X events in one rotation (bench/time-to-window.sh).
#
#     bench/startup.sh [runs] [font file for the viewer]
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-15}
font=${2:-/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf}
bin="$PWD/${BUILD:-build}/bin"
echo "faces: $(fc-list | wc -l), families: $(fc-list : family | sort -u | wc -l)"

programs=("floor=$bin/floor_list" "glyvarin=$bin/glyvarin" "label=$bin/floor_label"
    "fontview=$bin/fontview $font")
ratios="glyvarin/floor fontview/label"
if command -v gnome-font-viewer >/dev/null; then
    # GTK 4 draws with cairo here: Xvfb has no GPU.
    programs+=("gnome-fonts=env GSK_RENDERER=cairo NO_AT_BRIDGE=1 dbus-run-session -- gnome-font-viewer")
    ratios+=" glyvarin/gnome-fonts"
fi
RATIOS="$ratios" bench/time-to-window.sh "$runs" "${programs[@]}"
