#!/usr/bin/env bash
# The real program on two monitors of different density: one X screen split into a monitor
# of 1280x1024 at a scale factor of 1 and one of 2560x2048 at 2 (RandR monitors, which the
# toolkit reads as two screens; QT_SCREEN_SCALE_FACTORS="1;2"). The main window is moved
# from the first to the second and must keep its logical size there, twice as many pixels
# each way, and come back to its own size on the first.
#   check-screens.sh <path to glyvarin>
# Exit codes: 0 passed, 1 failed, 77 no Xvfb, xdotool or xrandr (skip).
set -euo pipefail
[ -n "${TRACE:-}" ] && set -x

main_caption="Glyvarin v2\\.1"
timeout_seconds=30

if [ "${1:-}" = "--inside" ]; then
    program=$2
    export QT_QPA_PLATFORM=xcb QT_SCREEN_SCALE_FACTORS="1;2"
    unset QT_SCALE_FACTOR QT_AUTO_SCREEN_SCALE_FACTOR
    work=$(mktemp -d)
    export HOME=$work/home
    mkdir -p "$HOME"
    pid=""
    cleanup() {
        [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
        rm -rf "$work"
    }
    trap cleanup EXIT
    fail() {
        echo "FAIL: $*" >&2
        exit 1
    }
    xrandr --setmonitor plain 1280/338x1024/270+0+0 screen >/dev/null
    xrandr --setmonitor dense 2560/338x2048/270+1280+0 none >/dev/null

    "$program" >"$work/log" 2>&1 &
    pid=$!
    source "$(dirname "$0")/windows.sh"
    window=$(wait_window "^$main_caption\$" "$pid") || fail "no main window"

    # size_settles <width>x<height>: waits until the window has that size in X pixels.
    size_settles() {
        local size="" i
        for i in $(seq 50); do
            size=$(xdotool getwindowgeometry "$window" | awk '/Geometry:/ {print $2}')
            [ "$size" = "$1" ] && return 0
            sleep 0.2
        done
        echo "FAIL: the window is $size, not $1" >&2
        return 1
    }
    sleep 1 # the window takes its size once it is shown
    plain=$(xdotool getwindowgeometry "$window" | awk '/Geometry:/ {print $2}')
    dense="$((2 * ${plain%x*}))x$((2 * ${plain#*x}))"
    xdotool windowmove "$window" 1400 50
    size_settles "$dense" || exit 1
    xdotool windowmove "$window" 20 20
    size_settles "$plain" || exit 1
    kill -0 "$pid" 2>/dev/null || fail "the program ended"
    echo "the window is $plain on the plain monitor and $dense on the dense one"
    exit 0
fi

program=${1:?usage: check-screens.sh <path to glyvarin>}
for tool in Xvfb xdotool xrandr; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIP: $tool is not installed"
        exit 77
    fi
done
[ -x "$program" ] || {
    echo "FAIL: $program is not an executable" >&2
    exit 1
}
# A display of its own (Xvfb picks a free number), one screen wide enough for both monitors.
exec 3<> <(:)
Xvfb -displayfd 3 -screen 0 3840x2048x24 -nolisten tcp -noreset >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
read -r -t 20 display_number <&3 || {
    echo "FAIL: Xvfb did not start" >&2
    exit 1
}
exec 3<&-
status=0
DISPLAY=":$display_number" "$0" --inside "$program" || status=$?
exit $status
