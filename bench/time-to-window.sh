#!/usr/bin/env bash
# Times a program from its start to its first visible (mapped) window under Xvfb, several
# runs, and prints each run and the median in seconds. The window is looked up by the
# started process's pid, so no other program's window counts; for a program started through
# a wrapper (dbus-run-session ...), WINDOW_NAME names the window's title instead.
#
#     bench/time-to-window.sh <label> <runs> <program> [arguments...]
#
# Environment: the program inherits it (FONTCONFIG_FILE, HOME, ...). Needs Xvfb and xdotool
# (scripts/install-deps.sh installs both).
set -euo pipefail
label=$1
runs=$2
shift 2

pid=""
xvfb_pid=""
cleanup() {
    [ -n "$pid" ] && kill -- "-$pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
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

now() { date +%s%N; }

times=()
for ((i = 1; i <= runs; i++)); do
    start=$(now)
    # In a process group of its own, so that a wrapper's children end with it.
    setsid "$@" >/dev/null 2>&1 &
    pid=$!
    # Poll as fast as xdotool allows (a few ms a call); --sync would wait in half seconds.
    until if [ -n "${WINDOW_NAME:-}" ]; then
        xdotool search --onlyvisible --name "^${WINDOW_NAME}\$" >/dev/null 2>&1
    else
        xdotool search --onlyvisible --pid "$pid" >/dev/null 2>&1
    fi; do
        if ! kill -0 "$pid" 2>/dev/null; then
            echo "$label ended without a window" >&2
            exit 1
        fi
        if (($(now) - start > 30000000000)); then
            echo "$label: no window after 30 s" >&2
            exit 1
        fi
    done
    end=$(now)
    kill -- "-$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    pid=""
    # A wrapper's child may outlive the wrapper for a moment: wait for its window to go.
    if [ -n "${WINDOW_NAME:-}" ]; then
        while xdotool search --onlyvisible --name "^${WINDOW_NAME}\$" >/dev/null 2>&1; do
            sleep 0.05
        done
    fi
    t=$(awk -v ns=$((end - start)) 'BEGIN { printf "%.3f", ns / 1e9 }')
    times+=("$t")
    echo "$label run $i: $t s"
done

median=$(printf '%s\n' "${times[@]}" | sort -n | awk '{ a[NR] = $1 } END {
    if (NR % 2) print a[(NR + 1) / 2]; else printf "%.3f\n", (a[NR / 2] + a[NR / 2 + 1]) / 2 }')
echo "$label: start to mapped window, median of $runs: $median s"
