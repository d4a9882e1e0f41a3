#!/usr/bin/env bash
# Times fontview from its start to its mapped window, on a TrueType file, under Xvfb, as a
# new user would start it: a fresh home folder (no caches or settings of its own), a
# normal window. Prints each run and the median in seconds.
#
#     bench/fontview-startup.sh [runs] [font file] [build folder]
#
# Needs Xvfb and xdotool (scripts/install-deps.sh installs both).
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-15}
font=${2:-/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf}
build=${3:-build}
viewer="$PWD/$build/bin/fontview"
[ -x "$viewer" ] || { echo "no $viewer: build first (scripts/build.sh $build)" >&2; exit 1; }

work=$(mktemp -d)
xvfb_pid=""
viewer_pid=""
cleanup() {
    [ -n "$viewer_pid" ] && kill "$viewer_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# A display of our own: Xvfb picks a free number and writes it to the pipe.
exec 3<> <(:)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset >/dev/null 2>&1 &
xvfb_pid=$!
read -r -t 10 display_number <&3 || { echo "Xvfb did not start" >&2; exit 1; }
exec 3<&-
export DISPLAY=":$display_number"
export QT_QPA_PLATFORM=xcb
unset XDG_CONFIG_HOME XDG_CACHE_HOME XDG_DATA_HOME GLYVARIN_WINDOW_STYLE

now() { date +%s%N; }

times=()
for ((i = 1; i <= runs; i++)); do
    home="$work/home$i"
    mkdir -p "$home"
    start=$(now)
    HOME="$home" "$viewer" "$font" >/dev/null 2>&1 &
    viewer_pid=$!
    # Poll as fast as xdotool allows (a few ms a call); --sync would wait in half seconds.
    until xdotool search --onlyvisible --pid "$viewer_pid" >/dev/null 2>&1; do
        if ! kill -0 "$viewer_pid" 2>/dev/null; then
            echo "fontview ended without a window" >&2
            exit 1
        fi
        if (( $(now) - start > 20000000000 )); then
            echo "no window after 20 s" >&2
            exit 1
        fi
    done
    end=$(now)
    kill "$viewer_pid" 2>/dev/null || true
    wait "$viewer_pid" 2>/dev/null || true
    viewer_pid=""
    t=$(awk -v ns=$((end - start)) 'BEGIN { printf "%.3f", ns / 1e9 }')
    times+=("$t")
    echo "run $i: $t s"
done

median=$(printf '%s\n' "${times[@]}" | sort -n | awk '{ a[NR] = $1 } END {
    if (NR % 2) print a[(NR + 1) / 2]; else printf "%.3f\n", (a[NR / 2] + a[NR / 2 + 1]) / 2 }')
echo "fontview start to mapped window on $(basename "$font"), median of $runs: $median s"
