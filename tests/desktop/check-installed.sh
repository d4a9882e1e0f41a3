#!/usr/bin/env bash
# The installed programs as a user meets them, on a virtual X display: glyvarin started from
# PATH opens File, External Fonts; closing that window saves its folder to
# $XDG_CONFIG_HOME/glyvarin/glyvarin.ini (never into the program's folder); opened again,
# it views a TrueType font through the installed fontview, which shows the font by name.
#   check-installed.sh <prefix>      e.g. /usr for the Debian package, or a --prefix tree
# Exit codes: 0 passed, 1 failed, 77 no Xvfb or xdotool (skip).
set -euo pipefail

font=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
font_title="DejaVu Sans Book"
main_caption="Glyvarin v2.1"
external_caption="Glyvarin - External Fonts"
timeout_seconds=20

if [ "${1:-}" = "--inside" ]; then
    prefix=$(readlink -f "$2")
    export QT_QPA_PLATFORM=xcb
    unset GLYVARIN_WINDOW_STYLE
    work=$(mktemp -d)
    pids=()
    cleanup() {
        local p
        for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
        rm -rf "$work"
    }
    trap cleanup EXIT
    fail() {
        echo "FAIL: $*" >&2
        exit 1
    }

    # A user of our own, and only the installed programs' folder in front of the system's.
    export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache
    export XDG_RUNTIME_DIR=$work/run
    mkdir -p "$HOME" "$work/fonts"
    mkdir -m 0700 "$XDG_RUNTIME_DIR"
    cp "$font" "$work/fonts/"
    export PATH="$prefix/bin:$PATH"
    [ "$(command -v glyvarin)" = "$prefix/bin/glyvarin" ] || fail "glyvarin on PATH is $(command -v glyvarin || echo nothing)"
    settings=$XDG_CONFIG_HOME/glyvarin/glyvarin.ini

    # wait_window <name regex>: prints the first visible window whose name matches.
    wait_window() {
        local deadline=$((SECONDS + timeout_seconds)) window
        while [ $SECONDS -lt $deadline ]; do
            window=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1 || true)
            if [ -n "$window" ]; then
                echo "$window"
                return 0
            fi
            sleep 0.1
        done
        return 1
    }
    wait_gone() {
        local deadline=$((SECONDS + timeout_seconds))
        while [ $SECONDS -lt $deadline ]; do
            xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 || return 0
            sleep 0.1
        done
        return 1
    }
    keys() {
        xdotool windowfocus --sync "$1" 2>/dev/null || true
        shift
        xdotool key --clearmodifiers "$@"
    }
    # File, External Fonts by its keys. A busy machine may open the menu late, so the
    # letter can miss it: then the menu is closed and the keys sent again.
    open_external_fonts() {
        local attempt
        for attempt in 1 2 3; do
            keys "$main" alt+f
            sleep 0.5
            xdotool key --clearmodifiers e
            if external=$(timeout_seconds=$((timeout_seconds / 3)) wait_window "^$external_caption\$"); then
                return 0
            fi
            xdotool key --clearmodifiers Escape
        done
        fail "File, External Fonts showed no window"
    }

    cd "$work/fonts"
    glyvarin >"$work/glyvarin.log" 2>&1 &
    pids+=($!)
    main=$(wait_window "^${main_caption//./\\.}\$") || fail "no window titled \"$main_caption\""
    echo "ok   glyvarin from PATH shows \"$main_caption\""

    # Opened with no saved folder it shows the current one; closing it saves that folder.
    open_external_fonts
    echo "ok   File, External Fonts"
    keys "$external" alt+c
    wait_gone "^$external_caption\$" || fail "Close left the External Fonts window open"
    [ -f "$settings" ] || fail "no $settings after closing External Fonts"
    grep -qxF "Dir=$work/fonts" "$settings" || fail "$settings holds: $(cat "$settings")"
    [ ! -e "$prefix/bin/glyvarin.ini" ] || fail "settings were written into $prefix/bin"
    echo "ok   the folder was saved to $settings"

    # Opened again it reads that folder back and lists the font first; Open views it.
    open_external_fonts
    keys "$external" alt+o
    viewer=$(wait_window "^$font_title") || fail "no viewer window titled \"$font_title\"; glyvarin said: $(cat "$work/glyvarin.log")"
    viewer_pid=$(xdotool getwindowpid "$viewer")
    pids+=("$viewer_pid")
    viewer_exe=$(readlink -f "/proc/$viewer_pid/exe")
    [ "$viewer_exe" = "$prefix/bin/fontview" ] || fail "the viewer is $viewer_exe, not $prefix/bin/fontview"
    [ -f "$XDG_RUNTIME_DIR/glyvarin/Testfont.fon" ] || fail "no resource file in $XDG_RUNTIME_DIR/glyvarin"
    [ ! -e "$prefix/bin/Testfont.fon" ] || fail "the resource file was written into $prefix/bin"
    echo "ok   $viewer_exe shows \"$(xdotool getwindowname "$viewer")\""
    exit 0
fi

prefix=${1:?usage: check-installed.sh <prefix>}
if ! command -v Xvfb >/dev/null || ! command -v xdotool >/dev/null; then
    echo "SKIP: Xvfb or xdotool is not installed"
    exit 77
fi
[ -x "$prefix/bin/glyvarin" ] || { echo "FAIL: no $prefix/bin/glyvarin" >&2; exit 1; }
source "$(dirname "$0")/own-display.sh"
run_on_own_display "$0" --inside "$prefix"
