#!/usr/bin/env bash
# Starts the real programs on a virtual X display with a session bus and the accessibility
# bus of their own, accessibility turned on as a desktop turns it on for a screen reader,
# and reads their windows the way a screen reader does: each program must show up among the
# desktop's applications, and named controls of its window must be found in its tree.
#   check-accessibility.sh <path to glyvarin> <path to fontview>
# Exit codes: 0 both passed, 1 a program failed, 77 no Xvfb, D-Bus, gdbus or AT-SPI (skip).
set -euo pipefail

font=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
launcher=/usr/libexec/at-spi-bus-launcher
timeout_seconds=20
max_nodes=400

if [ "${1:-}" = "--inside" ]; then
    glyvarin=$(readlink -f "$2")
    viewer=$(readlink -f "$3")
    export QT_QPA_PLATFORM=xcb
    unset GLYVARIN_WINDOW_STYLE QT_LINUX_ACCESSIBILITY_ALWAYS_ON QT_ACCESSIBILITY
    work=$(mktemp -d)
    pids=()
    cleanup() {
        local started
        for started in "${pids[@]}"; do
            kill "$started" 2>/dev/null || true
        done
        rm -rf "$work"
    }
    trap cleanup EXIT

    "$launcher" --launch-immediately >/dev/null 2>&1 &
    pids+=($!)
    address=""
    for _ in $(seq 100); do
        address=$(gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus \
            --method org.a11y.Bus.GetAddress 2>/dev/null | sed -n "s/^('\(.*\)',)$/\1/p") || true
        [ -n "$address" ] && break
        sleep 0.1
    done
    if [ -z "$address" ]; then
        echo "FAIL: the accessibility bus did not start" >&2
        exit 1
    fi
    gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus \
        --method org.freedesktop.DBus.Properties.Set org.a11y.Status IsEnabled "<true>" >/dev/null

    # at <bus name> <path> <method> [args...]: one call on the accessibility bus.
    at() {
        local dest=$1 path=$2 method=$3
        shift 3
        gdbus call --address "$address" --dest "$dest" --object-path "$path" \
            --method "$method" "$@" 2>/dev/null || true
    }
    name_of() {
        at "$1" "$2" org.freedesktop.DBus.Properties.Get org.a11y.atspi.Accessible Name |
            sed -n "s/^(<'\(.*\)'>,)$/\1/p"
    }
    # Children as "bus path" lines (gdbus names the type of the first path only).
    children_of() {
        at "$1" "$2" org.a11y.atspi.Accessible.GetChildren |
            grep -oE "'[^']*', (objectpath )?'/[^']*'" |
            sed -E "s/'([^']*)', (objectpath )?'([^']*)'/\1 \3/"
    }

    failures=0
    # check_program <application name> <names that must be found...> -- <command...>
    # A name "@Name" presses the object of that name (a page's tab) once every name before
    # it is found; the names after it are looked for then.
    check_program() {
        local app=$1
        shift
        local wanted=()
        while [ "$1" != "--" ]; do
            wanted+=("$1")
            shift
        done
        shift
        HOME="$work/home-$app" "$@" >"$work/log-$app" 2>&1 &
        local pid=$!
        pids+=("$pid")

        # The application among the desktop's children, by its name.
        local deadline=$((SECONDS + timeout_seconds)) bus="" line
        while [ -z "$bus" ] && [ $SECONDS -lt $deadline ] && kill -0 "$pid" 2>/dev/null; do
            local dest path
            while read -r dest path; do
                [ -n "$path" ] || continue
                if [ "$(name_of "$dest" "$path")" = "$app" ]; then
                    bus=$dest
                    break
                fi
            done < <(children_of org.a11y.atspi.Registry /org/a11y/atspi/accessible/root)
            [ -n "$bus" ] || sleep 0.1
        done
        if [ -z "$bus" ]; then
            echo "FAIL $app: not among the desktop's accessible applications" \
                "(or it ended); it said:" >&2
            sed 's/^/    /' "$work/log-$app" >&2
            failures=$((failures + 1))
            kill "$pid" 2>/dev/null || true
            return
        fi

        # Its tree, breadth first, until every wanted name of this stage is found (the
        # window's controls are made before it is shown, but may reach the bus a moment
        # after the application).
        local remaining=("${wanted[@]}") failed=""
        while [ ${#remaining[@]} -gt 0 ] && [ -z "$failed" ]; do
            local missing=() press=""
            while [ ${#remaining[@]} -gt 0 ]; do
                local next=${remaining[0]}
                remaining=("${remaining[@]:1}")
                if [ "${next:0:1}" = "@" ]; then
                    press=${next:1}
                    break
                fi
                missing+=("$next")
            done
            local pressed_node=""
            [ -n "$press" ] && missing+=("$press")
            while [ ${#missing[@]} -gt 0 ] && [ $SECONDS -lt $deadline ]; do
                local queue=("$bus /org/a11y/atspi/accessible/root") seen=0 names=""
                while [ ${#queue[@]} -gt 0 ] && [ $seen -lt $max_nodes ]; do
                    local node_dest node_path node_name
                    read -r node_dest node_path <<<"${queue[0]}"
                    queue=("${queue[@]:1}")
                    seen=$((seen + 1))
                    node_name=$(name_of "$node_dest" "$node_path")
                    names+="$node_name"$'\n'
                    if [ -n "$press" ] && [ "$node_name" = "$press" ]; then
                        pressed_node="$node_dest $node_path"
                    fi
                    while read -r line; do
                        [ -n "$line" ] && queue+=("$line")
                    done < <(children_of "$node_dest" "$node_path")
                done
                local still=()
                for name in "${missing[@]}"; do
                    grep -qxF -- "$name" <<<"$names" || still+=("$name")
                done
                missing=("${still[@]}")
                [ ${#missing[@]} -eq 0 ] || sleep 0.2
            done
            if [ ${#missing[@]} -gt 0 ]; then
                failed="no accessible object named: ${missing[*]}"
            elif [ -n "$pressed_node" ]; then
                local press_dest press_path
                read -r press_dest press_path <<<"$pressed_node"
                at "$press_dest" "$press_path" org.a11y.atspi.Action.DoAction 0 >/dev/null
            fi
        done
        if [ -n "$failed" ]; then
            echo "FAIL $app: $failed" >&2
            failures=$((failures + 1))
        else
            echo "ok $app: ${wanted[*]}"
        fi
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    }

    check_program glyvarin "Display" -- "$glyvarin"
    # The Details page, once shown, reads each value by its text and the licence whole.
    check_program fontview "Samples" "Characters" "DejaVu Sans" "@Details" \
        "TrueType outlines (quadratic curves)" "Licence" -- "$viewer" "$font"
    [ $failures -eq 0 ]
    exit
fi

for tool in Xvfb dbus-run-session gdbus; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIP: $tool is not installed" >&2
        exit 77
    fi
done
if [ ! -x "$launcher" ]; then
    echo "SKIP: $launcher is not installed (at-spi2-core)" >&2
    exit 77
fi
# shellcheck source=own-display.sh
source "$(dirname "$0")/own-display.sh"
run_on_own_display dbus-run-session -- "$0" --inside "$1" "$2"
