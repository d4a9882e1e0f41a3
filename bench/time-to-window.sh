#!/usr/bin/env bash
# Times programs from their start to their mapped window and to the last paint of that window,
# by X events (bench/window_timer.cpp: MapNotify, then DAMAGE until the screen has been quiet),
# on an Xvfb display of their own at 1280x1024. The programs take turns run by run, so each
# sees the same load; every start gets a fresh, empty home folder, as a new user's. Prints each
# run, then per program the medians and the ratios of the medians to the first program's, and
# for the pairs in RATIOS also the median of the ratios run by run and, from 10 runs on, a 95%
# bootstrap interval of the painted ratio.
#
#     bench/time-to-window.sh RUNS LABEL=COMMAND [LABEL=COMMAND ...]
#
# COMMAND is split at blanks (no quoting); start it with `env NAME=VALUE ...` for variables of
# its own. The programs inherit the environment (FONTCONFIG_FILE ...). BUILD names the build
# folder that holds window_timer (default build), QUIET_MS how long the screen must stay
# unchanged before the last paint counts as the last (default 500), RATIOS further pairs of
# labels whose painted medians are compared ("glyvarin/floor fontview/label").
#
# The programs take the session bus of DBUS_SESSION_BUS_ADDRESS, if any; SESSION_BUS=1 gives
# the rotation a bus of its own, as a desktop session has. Without a bus the toolkit forks,
# the first time it asks whether a screen reader listens, to try to start one (dbus-launch
# --autolaunch); the fork costs a program the more, the more memory it has written by then.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=$1
shift
timer="$PWD/${BUILD:-build}/bin/window_timer"
[ -x "$timer" ] || { echo "no $timer: build first (scripts/build.sh)" >&2; exit 1; }

labels=()
commands=()
for entry in "$@"; do
    labels+=("${entry%%=*}")
    commands+=("${entry#*=}")
done

xvfb_pid=""
bus_pid=""
scratch=$(mktemp -d)
cleanup() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    [ -n "$bus_pid" ] && kill "$bus_pid" 2>/dev/null || true
    rm -rf "$scratch"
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
unset XDG_CONFIG_HOME XDG_CACHE_HOME XDG_DATA_HOME XDG_STATE_HOME GLYVARIN_WINDOW_STYLE

if [ -n "${SESSION_BUS:-}" ]; then
    command -v dbus-daemon >/dev/null || { echo "no dbus-daemon: install dbus" >&2; exit 1; }
    mapfile -t bus < <(dbus-daemon --session --fork --print-address=1 --print-pid=1)
    [ "${#bus[@]}" -ge 2 ] || { echo "the session bus did not start" >&2; exit 1; }
    export DBUS_SESSION_BUS_ADDRESS=${bus[0]}
    bus_pid=${bus[1]}
    echo "session bus: the rotation's own"
elif [ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
    echo "session bus: $DBUS_SESSION_BUS_ADDRESS"
else
    echo "session bus: none"
fi

for ((i = 1; i <= runs; i++)); do
    for p in "${!labels[@]}"; do
        home="$scratch/home"
        mkdir -p "$home"
        read -ra command <<<"${commands[$p]}"
        result=$(HOME="$home" "$timer" --quiet-ms "${QUIET_MS:-500}" -- "${command[@]}") ||
            { echo "${labels[$p]}: run $i failed" >&2; exit 1; }
        rm -rf "$home"
        echo "${labels[$p]} run $i: $result"
        echo "$p $result" >>"$scratch/results"
    done
done

awk -v names="${labels[*]}" -v ratios="${RATIOS:-}" '
    function sift(v, start, end,    root, child, t) {
        root = start
        while ((child = 2 * root) <= end) {
            if (child < end && v[child] < v[child + 1]) child++
            if (v[root] >= v[child]) return
            t = v[root]; v[root] = v[child]; v[child] = t
            root = child
        }
    }
    # The median of v[1..n] (numbers), sorting v in place (heap sort: the bootstrap below
    # takes many medians of a few hundred runs).
    function median_of(v, n,    i, t) {
        for (i = int(n / 2); i >= 1; i--) sift(v, i, n)
        for (i = n; i > 1; i--) { t = v[1]; v[1] = v[i]; v[i] = t; sift(v, 1, i - 1) }
        return n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
    }
    function median(list,    n, v, i) {
        n = split(list, v, " ")
        for (i = 1; i <= n; i++) v[i] += 0
        return median_of(v, n)
    }
    {
        map[$1] = map[$1] " " $3; paint[$1] = paint[$1] " " $5; rss[$1] = rss[$1] " " $7
        cpu[$1] = cpu[$1] " " $9; n[$1]++
        painted_in_run[$1, n[$1]] = $5
    }
    END {
        split(names, label, " ")
        printf "%-16s %5s %9s %10s %8s %8s %12s %8s %8s\n", "median of runs", "runs",
            "mapped s", "painted s", "CPU s", "RSS MB", "painted/1st", "CPU/1st", "RSS/1st"
        for (p = 0; p in n; p++) {
            m[p] = median(map[p]); q[p] = median(paint[p]); r[p] = median(rss[p])
            c[p] = median(cpu[p])
            printf "%-16s %5d %9.3f %10.3f %8.3f %8.1f %11.2fx %7.2fx %7.2fx\n", label[p + 1],
                n[p], m[p], q[p], c[p], r[p] / 1024, q[p] / q[0], c[p] / c[0], r[p] / r[0]
            index_of[label[p + 1]] = p
        }
        n_pairs = split(ratios, pair, " ")
        for (k = 1; k <= n_pairs; k++) {
            split(pair[k], side, "/")
            a = index_of[side[1]]; b = index_of[side[2]]
            # The same ratio run by run (the two started one after the other), whose median
            # moves less with the load of the machine than the ratio of the medians.
            per_run = ""
            for (i = 1; i <= n[a] && i <= n[b]; i++)
                per_run = per_run " " painted_in_run[a, i] / painted_in_run[b, i]
            printf "%-22s painted %.2fx (run by run %.2fx), mapped %.2fx, CPU %.2fx, RSS %.2fx\n",
                pair[k] ":", q[a] / q[b], median(per_run), m[a] / m[b], c[a] / c[b], r[a] / r[b]
            # How far the painted ratio of the medians can be trusted: a 95% interval from
            # 1000 resamplings of the runs (the two of a run kept together). Rotations that
            # differ by less than this width differ by chance.
            runs = n[a] < n[b] ? n[a] : n[b]
            if (runs >= 10) {
                srand(1)
                for (s = 1; s <= 1000; s++) {
                    for (i = 1; i <= runs; i++) {
                        j = 1 + int(rand() * runs)
                        va[i] = painted_in_run[a, j]; vb[i] = painted_in_run[b, j]
                    }
                    boot[s] = median_of(va, runs) / median_of(vb, runs)
                }
                median_of(boot, 1000)
                printf "%-22s painted %.2fx to %.2fx (95%% bootstrap interval, %d runs)\n", "",
                    boot[25], boot[976], runs
            }
        }
    }' "$scratch/results"
