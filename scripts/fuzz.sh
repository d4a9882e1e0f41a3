#!/usr/bin/env bash
# Builds the fuzz targets with clang (AddressSanitizer, UndefinedBehaviorSanitizer, libFuzzer)
# into ./build-fuzz and runs each for a bounded time (FUZZ_SECONDS, 60 by default), starting
# from the seed corpora in fuzz/corpus. Fails on any crash, leak or hang; what was found is
# left in build-fuzz/findings/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-60}
build="build-fuzz"
CC=clang CXX=clang++ scripts/build.sh "$build" -DGLYVARIN_SANITIZE=ON -DGLYVARIN_FUZZ=ON \
    -DGLYVARIN_BUILD_BENCHMARKS=OFF

mkdir -p "$build/findings"
rm -f "$build"/findings/*.status
# Targets that write files work in memory where it can be had: on a disk, the flushes of
# files written over and over would take most of the time.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
    TMPDIR=$(mktemp -d /dev/shm/glyvarin-fuzz.XXXXXX)
    export TMPDIR
    trap 'rm -rf "$TMPDIR"' EXIT
fi

# One target for the full time; its exit status goes to findings/<name>.status.
run_target() {
    local target=$1 name
    name=$(basename "$target")
    local seeds=fuzz/corpus/${name#fuzz_} work="$build/corpus/${name#fuzz_}"
    mkdir -p "$work"
    # Font files: room for a real font's tables; other inputs as long as libFuzzer likes.
    local limits=()
    case $name in
        fuzz_fontview_*) limits=(-max_len=65536) ;;
    esac
    local result=0
    # The tests' suppressions: fontconfig's own faults, not ours (tests/*.supp say which).
    ASAN_OPTIONS=suppressions=$PWD/tests/asan.supp LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp \
        QT_QPA_PLATFORM=offscreen "$target" -max_total_time="$seconds" -timeout=10 \
        -rss_limit_mb=2048 "${limits[@]}" -artifact_prefix="$build/findings/$name-" \
        -print_final_stats=1 "$work" "$seeds" >"$build/findings/$name.log" 2>&1 || result=$?
    echo "$result" >"$build/findings/$name.status"
}

# Each target is one process on one core: as many run side by side as there are cores
# (FUZZ_JOBS), each still for its full time.
jobs_max=${FUZZ_JOBS:-$(nproc)}
targets=("$build"/bin/fuzz_*)
echo "== ${#targets[@]} fuzz targets, ${seconds}s each, $jobs_max at a time"
for target in "${targets[@]}"; do
    while [ "$(jobs -rp | wc -l)" -ge "$jobs_max" ]; do
        wait -n || true
    done
    run_target "$target" &
done
wait

status=0
for target in "${targets[@]}"; do
    name=$(basename "$target")
    if [ "$(cat "$build/findings/$name.status" 2>/dev/null)" != 0 ]; then
        echo "!! $name found a problem:"
        tail -n 40 "$build/findings/$name.log"
        status=1
    else
        echo "== $name: $(grep -E '^stat::number_of_executed_units' "$build/findings/$name.log" |
            sed 's/.*: *//') runs"
    fi
done
exit $status
