#!/usr/bin/env bash
# Times fontview on a TrueType file against its floor, a bare Qt window with one label of the
# viewer's size, from their start to their mapped and painted window, by X events under Xvfb
# (bench/time-to-window.sh), each start with a fresh home folder as a new user's.
#
#     bench/fontview-startup.sh [runs] [font file] [build folder]
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-15}
font=${2:-/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf}
build=${3:-build}
bin="$PWD/$build/bin"
[ -x "$bin/fontview" ] || { echo "no $bin/fontview: build first (scripts/build.sh $build)" >&2; exit 1; }
BUILD="$build" RATIOS="fontview/label" bench/time-to-window.sh "$runs" "label=$bin/floor_label" \
    "fontview=$bin/fontview $font"
