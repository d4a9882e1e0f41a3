#!/usr/bin/env bash
# Times fontview from its start to its mapped window, on a TrueType file, under Xvfb, as a
# new user would start it: a fresh home folder (no caches or settings of its own), a
# normal window. Prints each run and the median in seconds.
#
#     bench/fontview-startup.sh [runs] [font file] [build folder]
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-15}
font=${2:-/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf}
build=${3:-build}
viewer="$PWD/$build/bin/fontview"
[ -x "$viewer" ] || { echo "no $viewer: build first (scripts/build.sh $build)" >&2; exit 1; }

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
unset XDG_CONFIG_HOME XDG_CACHE_HOME XDG_DATA_HOME GLYVARIN_WINDOW_STYLE
HOME="$home" bench/time-to-window.sh "fontview $(basename "$font")" "$runs" "$viewer" "$font"
