#!/usr/bin/env bash
# Starts the real fontview again and again on a virtual X display with accessibility on and
# no session bus to be had (the accessibility bridge then asks for one as the window is
# made): every start must reach its event loop, show its window and close on Ctrl+W. A
# start that waits for ever is a failure; the starts are many because such a wait, when two
# threads race for the bus, comes once in hundreds.
#   check-start-without-bus.sh <path to fontview> [starts]
# Exit codes: 0 every start ended, 1 one hung or failed, 77 no Xvfb or xdotool (skip).
set -euo pipefail

font=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
timeout_seconds=15

if [ "${1:-}" = "--inside" ]; then
    viewer=$(readlink -f "$2")
    starts=$3
    export QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
    unset GLYVARIN_WINDOW_STYLE
    work=$(mktemp -d)
    pid=""
    trap '[ -n "$pid" ] && kill -9 "$pid" 2>/dev/null; rm -rf "$work"' EXIT
    mkdir -m 700 "$work/runtime"
    # No bus at the named address. Where no helper program can start a bus for the display
    # either (dbus-launch), every other start has no address at all.
    can_unset=0
    command -v dbus-launch >/dev/null || can_unset=1
    [ -f "$font" ] || font=$(fc-match -f '%{file}' sans)

    for ((start = 1; start <= starts; ++start)); do
        bus=(DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-bus")
        if [ $can_unset = 1 ] && [ $((start % 2)) = 0 ]; then
            bus=(-u DBUS_SESSION_BUS_ADDRESS)
        fi
        env "${bus[@]}" XDG_RUNTIME_DIR="$work/runtime" "$viewer" "$font" >"$work/log" 2>&1 &
        pid=$!
        deadline=$((SECONDS + timeout_seconds))
        window="" focused=""
        while [ $SECONDS -lt $deadline ] && kill -0 "$pid" 2>/dev/null; do
            window=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -n 1 || true)
            if [ -n "$window" ]; then
                focused=$(xdotool getwindowfocus 2>/dev/null || true)
                [ "$focused" = "$window" ] && break
            fi
            sleep 0.02
        done
        if [ -z "$window" ] || [ "$focused" != "$window" ]; then
            echo "FAIL start $start: no focused window within $timeout_seconds s (hung or ended); it said:" >&2
            sed 's/^/    /' "$work/log" | head -n 40 >&2
            exit 1
        fi
        xdotool key --clearmodifiers ctrl+w
        deadline=$((SECONDS + timeout_seconds))
        while [ $SECONDS -lt $deadline ] && kill -0 "$pid" 2>/dev/null; do
            sleep 0.02
        done
        if kill -0 "$pid" 2>/dev/null; then
            echo "FAIL start $start: still running $timeout_seconds s after Ctrl+W" >&2
            exit 1
        fi
        status=0
        wait "$pid" || status=$?
        pid=""
        if [ "$status" != 0 ]; then
            echo "FAIL start $start: exit code $status; it said:" >&2
            sed 's/^/    /' "$work/log" | head -n 40 >&2
            exit 1
        fi
    done
    echo "ok   $starts starts, none hung"
    exit 0
fi

viewer=${1:?usage: check-start-without-bus.sh <path to fontview> [starts]}
starts=${2:-100}
if ! command -v Xvfb >/dev/null || ! command -v xdotool >/dev/null; then
    echo "SKIP: Xvfb or xdotool is not installed"
    exit 77
fi
if [ ! -x "$viewer" ]; then
    echo "FAIL: $viewer is not an executable" >&2
    exit 1
fi
source "$(dirname "$0")/own-display.sh"
run_on_own_display "$0" --inside "$viewer" "$starts"
