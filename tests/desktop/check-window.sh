#!/usr/bin/env bash
# Starts the real program on a virtual X display, waits for its main window to appear under
# its caption, then stops the program by its process id.
#   check-window.sh <path to glyvarin>
# Exit codes: 0 window found, 1 not found or the program ended early, 77 no xvfb-run (skip).
set -euo pipefail

caption="Glyvarin v2.1"
timeout_seconds=20

if [ "${1:-}" = "--inside" ]; then
    program=$2
    export QT_QPA_PLATFORM=xcb
    "$program" &
    pid=$!
    trap 'kill "$pid" 2>/dev/null || true' EXIT

    find_window() {
        if command -v xdotool >/dev/null; then
            xdotool search --name "^${caption//./\\.}\$" 2>/dev/null | head -n 1
        else
            xwininfo -root -tree 2>/dev/null | grep -F "\"$caption\"" | awk '{print $1}' | head -n 1
        fi
    }

    deadline=$((SECONDS + timeout_seconds))
    window=""
    while [ $SECONDS -lt $deadline ]; do
        if ! kill -0 "$pid" 2>/dev/null; then
            wait "$pid" && status=0 || status=$?
            echo "FAIL: the program ended (status $status) before its window appeared" >&2
            exit 1
        fi
        window=$(find_window || true)
        [ -n "$window" ] && break
        sleep 0.2
    done
    if [ -z "$window" ]; then
        echo "FAIL: no window titled \"$caption\" within $timeout_seconds s" >&2
        exit 1
    fi
    echo "found window $window titled \"$caption\" (pid $pid)"
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    trap - EXIT
    exit 0
fi

program=${1:?usage: check-window.sh <path to glyvarin>}
if ! command -v xvfb-run >/dev/null; then
    echo "SKIP: xvfb-run is not installed"
    exit 77
fi
if [ ! -x "$program" ]; then
    echo "FAIL: $program is not an executable" >&2
    exit 1
fi
# -noreset: the server must not reset while the short-lived xdotool clients come and go.
exec xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$0" --inside "$program"
