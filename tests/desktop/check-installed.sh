#!/usr/bin/env bash
# The installed programs as a user meets them, on a virtual X display: glyvarin started from
# PATH opens File, External Fonts; closing that window saves its folder to
# $XDG_CONFIG_HOME/glyvarin/glyvarin.ini (never into the program's folder); opened again,
# it views a TrueType font through the installed fontview, which shows the font by name;
# Print shows the print dialog through the installed print module.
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

    source "$(dirname "$0")/windows.sh"

    cd "$work/fonts"
    glyvarin >"$work/glyvarin.log" 2>&1 &
    pids+=($!)
    main=$(wait_window "^${main_caption//./\\.}\$") || fail "no window titled \"$main_caption\""
    echo "ok   glyvarin from PATH shows \"$main_caption\""

    # Opened with no saved folder it shows the current one; closing it saves that folder.
    external=$(open_external_fonts "$main")
    echo "ok   File, External Fonts"
    keys "$external" alt+c
    wait_gone "^$external_caption\$" || fail "Close left the External Fonts window open"
    [ -f "$settings" ] || fail "no $settings after closing External Fonts"
    grep -qxF "Dir=$work/fonts" "$settings" || fail "$settings holds: $(cat "$settings")"
    [ ! -e "$prefix/bin/glyvarin.ini" ] || fail "settings were written into $prefix/bin"
    echo "ok   the folder was saved to $settings"

    # Opened again it reads that folder back and lists the font first; Open views it.
    external=$(open_external_fonts "$main")
    keys "$external" alt+o
    viewer=$(wait_window "^$font_title") || fail "no viewer window titled \"$font_title\"; glyvarin said: $(cat "$work/glyvarin.log")"
    viewer_pid=$(xdotool getwindowpid "$viewer")
    pids+=("$viewer_pid")
    viewer_exe=$(readlink -f "/proc/$viewer_pid/exe")
    [ "$viewer_exe" = "$prefix/bin/fontview" ] || fail "the viewer is $viewer_exe, not $prefix/bin/fontview"
    [ -f "$XDG_RUNTIME_DIR/glyvarin/Testfont.fon" ] || fail "no resource file in $XDG_RUNTIME_DIR/glyvarin"
    [ ! -e "$prefix/bin/Testfont.fon" ] || fail "the resource file was written into $prefix/bin"
    echo "ok   $viewer_exe shows \"$(xdotool getwindowname "$viewer")\""

    # Print loads the installed print module, found from the program's folder, and shows
    # the print dialog; Escape closes it unprinted.
    glyvarin_pid=${pids[0]}
    keys "$main" ctrl+p
    dialog=$(wait_window "^Print\$" "$glyvarin_pid") || fail "Print showed no print dialog; glyvarin said: $(cat "$work/glyvarin.log")"
    module=$(grep -o "$prefix/lib[^ ]*/glyvarin/glyvarin-print.so" "/proc/$glyvarin_pid/maps" | head -n 1)
    [ -n "$module" ] || fail "the print module glyvarin uses is not the installed one: $(grep -o '[^ ]*glyvarin-print[^ ]*' "/proc/$glyvarin_pid/maps" | head -n 1)"
    keys "$dialog" Escape
    wait_gone "^Print\$" || fail "Escape left the print dialog open"
    echo "ok   Print shows the print dialog through $module"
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
