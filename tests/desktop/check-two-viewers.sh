#!/usr/bin/env bash
# Two copies of Glyvarin that share one program folder, and so one Testfont.fon, view two
# different fonts at nearly the same moment: each viewer must show the font its own
# External Fonts window chose, not the one the other copy wrote into the resource file
# in between. Read off the viewers' titles.
#   check-two-viewers.sh <path to glyvarin>      (fontview and glyvarin.hlp beside it)
# Exit codes: 0 passed, 1 failed, 77 no Xvfb or xdotool (skip).
set -euo pipefail
# TRACE=1 shows each step, KEEP=1 keeps the scratch folder, when a run needs looking into.
[ -n "${TRACE:-}" ] && set -x

sans=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
serif=/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf
main_caption="Glyvarin v2\\.1"
timeout_seconds=30
rounds=3

if [ "${1:-}" = "--inside" ]; then
    bin=$(dirname "$(readlink -f "$2")")
    export QT_QPA_PLATFORM=xcb
    unset GLYVARIN_WINDOW_STYLE
    work=$(mktemp -d)
    pids=()
    cleanup() {
        local p
        for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
        pkill -f -- "fontview $work/program/" 2>/dev/null || true
        [ -n "${KEEP:-}" ] || rm -rf "$work"
    }
    trap cleanup EXIT
    fail() {
        echo "FAIL: $*" >&2
        exit 1
    }

    # A copied program folder of our own: both copies keep their files in it.
    export HOME=$work/home
    mkdir -p "$HOME" "$work/program" "$work/a" "$work/b"
    cp "$bin/glyvarin" "$bin/fontview" "$bin/glyvarin.hlp" "$work/program/"
    cp "$sans" "$work/a/"
    cp "$serif" "$work/b/"

    source "$(dirname "$0")/windows.sh"

    # start_copy <folder>: a copy of Glyvarin started in that folder, its External Fonts
    # window open on it (a copy with no saved folder shows the current one). Prints the
    # process id and the External Fonts window.
    start_copy() {
        local pid main external
        (cd "$1" && exec "$work/program/glyvarin") >"$1.log" 2>&1 &
        pid=$!
        pids+=("$pid")
        main=$(wait_window "^$main_caption\$" "$pid") || fail "no main window in $1"
        external=$(open_external_fonts "$main" "$pid")
        echo "$pid $external"
    }

    read -r pid_a external_a < <(start_copy "$work/a")
    pids+=("$pid_a")
    read -r pid_b external_b < <(start_copy "$work/b")
    pids+=("$pid_b")
    [ -n "${external_a:-}" ] && [ -n "${external_b:-}" ] || fail "the two copies did not both open External Fonts"

    for round in $(seq 1 "$rounds"); do
        # Open in one copy, then at once in the other: the second writes the shared
        # resource file while the first viewer is still starting.
        keys "$external_a" alt+o
        keys "$external_b" alt+o
        sans_window=$(wait_window "^DejaVu Sans Book") || true
        serif_window=$(wait_window "^DejaVu Serif Book") || true
        titles=$(xdotool search --onlyvisible --name "^DejaVu" 2>/dev/null |
            while read -r w; do xdotool getwindowname "$w"; done | sort | tr '\n' ';' || true)
        [ -n "$sans_window" ] || fail "round $round: no viewer shows DejaVu Sans; viewers: $titles"
        [ -n "$serif_window" ] || fail "round $round: no viewer shows DejaVu Serif; viewers: $titles"
        echo "ok   round $round: the viewers show $titles"
        for w in $sans_window $serif_window; do
            xdotool windowfocus --sync "$w" 2>/dev/null || true
            xdotool key --clearmodifiers ctrl+w
        done
        deadline=$((SECONDS + timeout_seconds))
        while xdotool search --onlyvisible --name "^DejaVu" >/dev/null 2>&1; do
            [ $SECONDS -lt $deadline ] || fail "round $round: a viewer did not close"
            sleep 0.1
        done
    done
    exit 0
fi

glyvarin=${1:?usage: check-two-viewers.sh <path to glyvarin>}
if ! command -v Xvfb >/dev/null || ! command -v xdotool >/dev/null; then
    echo "SKIP: Xvfb or xdotool is not installed"
    exit 77
fi
source "$(dirname "$0")/own-display.sh"
run_on_own_display "$0" --inside "$glyvarin"
