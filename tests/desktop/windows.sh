# Sourced by the desktop checks that drive Glyvarin's windows with xdotool. The caller sets
# timeout_seconds and defines fail.

# wait_window <name regex> [pid]: prints the first visible window whose name matches (and
# that belongs to that process, when one is given).
wait_window() {
    local deadline=$((SECONDS + timeout_seconds)) window pid_args=()
    [ -n "${2:-}" ] && pid_args=(--all --pid "$2")
    while [ $SECONDS -lt $deadline ]; do
        window=$(xdotool search --onlyvisible "${pid_args[@]}" --name "$1" 2>/dev/null | head -n 1 || true)
        if [ -n "$window" ]; then
            echo "$window"
            return 0
        fi
        sleep 0.1
    done
    return 1
}

# wait_gone <name regex>: waits until no visible window has that name.
wait_gone() {
    local deadline=$((SECONDS + timeout_seconds))
    while [ $SECONDS -lt $deadline ]; do
        xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 || return 0
        sleep 0.1
    done
    return 1
}

# keys <window> <key>...: focuses the window and types the keys.
keys() {
    xdotool windowfocus --sync "$1" 2>/dev/null || true
    shift
    xdotool key --clearmodifiers "$@"
}

# open_external_fonts <main window> [pid]: File, External Fonts by its keys; prints the
# External Fonts window. A busy machine may open the menu late, so the letter can miss it:
# then the menu is closed and the keys sent again.
open_external_fonts() {
    local attempt external
    for attempt in 1 2 3; do
        keys "$1" alt+f
        sleep 0.5
        xdotool key --clearmodifiers e
        if external=$(timeout_seconds=$((timeout_seconds / 3)) wait_window "^Glyvarin - External Fonts\$" "${2:-}"); then
            echo "$external"
            return 0
        fi
        xdotool key --clearmodifiers Escape
    done
    fail "File, External Fonts showed no window"
}
