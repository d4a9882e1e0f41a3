#!/usr/bin/env bash
# Starts the real fontview on a virtual X display on good and broken files: each time its
# window must appear (the font's name in its title, or the viewer's own for a message) and
# take the keyboard focus of its own accord, and once closed with Ctrl+W it must exit 0 for a
# font shown, 1 otherwise.
#   check-fontview.sh <path to fontview>
# Exit codes: 0 all cases passed, 1 a case failed, 77 no Xvfb or xdotool (skip).
set -euo pipefail

font=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
font_title="DejaVu Sans Book"
message_title="Font Viewer"
timeout_seconds=20

if [ "${1:-}" = "--inside" ]; then
    viewer=$(readlink -f "$2")
    export QT_QPA_PLATFORM=xcb
    unset GLYVARIN_WINDOW_STYLE
    work=$(mktemp -d)
    pid=""
    trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
    cd "$work"
    mkfifo fifo
    mkdir folder
    head -c 5000 /dev/urandom >random.ttf
    cp "$font" ./-platform
    printf 'GlyvarinFontResource 1\nhidden 0\nfont %s\n' "$font" >Testfont.fon
    failures=0

    # run_case <name> <expected title start> <expected exit code> <path>
    run_case() {
        local name=$1 title=$2 expected=$3 path=$4
        "$viewer" "$path" >"$work/log" 2>&1 &
        pid=$!
        local deadline=$((SECONDS + timeout_seconds)) window=""
        while [ $SECONDS -lt $deadline ]; do
            if ! kill -0 "$pid" 2>/dev/null; then
                break
            fi
            window=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -n 1 || true)
            [ -n "$window" ] && break
            sleep 0.05
        done
        if [ -z "$window" ]; then
            echo "FAIL $name: no window (the viewer ended or hung); it said:" >&2
            sed 's/^/    /' "$work/log" >&2
            kill "$pid" 2>/dev/null || true
            wait "$pid" 2>/dev/null || true
            pid=""
            failures=$((failures + 1))
            return
        fi
        local name_now focused=""
        name_now=$(xdotool getwindowname "$window" 2>/dev/null || true)
        # The viewer activates its window after the first painting; there is no window
        # manager here to do it.
        deadline=$((SECONDS + timeout_seconds))
        while [ $SECONDS -lt $deadline ]; do
            focused=$(xdotool getwindowfocus 2>/dev/null || true)
            [ "$focused" = "$window" ] && break
            sleep 0.05
        done
        if [ "$focused" != "$window" ]; then
            echo "FAIL $name: the window did not take the keyboard focus" >&2
            failures=$((failures + 1))
        fi
        xdotool windowfocus --sync "$window" 2>/dev/null || true
        xdotool key --clearmodifiers ctrl+w
        local status=0 waited=0
        while kill -0 "$pid" 2>/dev/null && [ $waited -lt 200 ]; do
            sleep 0.05
            waited=$((waited + 1))
        done
        if kill -0 "$pid" 2>/dev/null; then
            echo "FAIL $name: the window did not close on Ctrl+W" >&2
            kill "$pid" 2>/dev/null || true
            failures=$((failures + 1))
        fi
        wait "$pid" && status=0 || status=$?
        pid=""
        if [[ "$name_now" != "$title"* ]]; then
            echo "FAIL $name: title \"$name_now\", expected it to begin with \"$title\"" >&2
            failures=$((failures + 1))
        elif [ "$status" != "$expected" ]; then
            echo "FAIL $name: exit code $status, expected $expected; it said:" >&2
            sed 's/^/    /' "$work/log" | head -n 40 >&2
            failures=$((failures + 1))
        else
            echo "ok   $name: \"$name_now\", exit code $status"
        fi
    }

    run_case "TrueType file" "$font_title" 0 "$font"
    run_case "path that looks like a toolkit option" "$font_title" 0 -platform
    run_case "resource file" "$font_title" 0 Testfont.fon
    run_case "missing file" "$message_title" 1 missing.ttf
    run_case "folder" "$message_title" 1 folder
    run_case "FIFO" "$message_title" 1 fifo
    run_case "random bytes" "$message_title" 1 random.ttf
    exit $((failures > 0))
fi

viewer=${1:?usage: check-fontview.sh <path to fontview>}
if ! command -v Xvfb >/dev/null || ! command -v xdotool >/dev/null; then
    echo "SKIP: Xvfb or xdotool is not installed"
    exit 77
fi
if [ ! -x "$viewer" ]; then
    echo "FAIL: $viewer is not an executable" >&2
    exit 1
fi
source "$(dirname "$0")/own-display.sh"
run_on_own_display "$0" --inside "$viewer"
