#!/usr/bin/env bash
# Builds the fuzz targets with clang (AddressSanitizer, UndefinedBehaviorSanitizer, libFuzzer)
# into ./build-fuzz and runs each for a bounded time (FUZZ_SECONDS, 60 by default), starting
# from the seed corpora in fuzz/corpus. Fails on any crash, leak or hang; what was found is
# left in build-fuzz/findings/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-60}
build=build-fuzz
CC=clang CXX=clang++ scripts/build.sh "$build" -DGLYVARIN_SANITIZE=ON -DGLYVARIN_FUZZ=ON \
    -DGLYVARIN_BUILD_BENCHMARKS=OFF

mkdir -p "$build/findings"
# Targets that write files work in memory where it can be had: on a disk, the flushes of
# files written over and over would take most of the time.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
    TMPDIR=$(mktemp -d /dev/shm/glyvarin-fuzz.XXXXXX)
    export TMPDIR
    trap 'rm -rf "$TMPDIR"' EXIT
fi
# The toolkit and the font stack keep caches for the life of the process on purpose.
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
status=0
for target in "$build"/bin/fuzz_*; do
    name=$(basename "$target")
    seeds=fuzz/corpus/${name#fuzz_}
    work="$build/corpus/${name#fuzz_}"
    mkdir -p "$work"
    # Font files: room for a real font's tables; other inputs as long as libFuzzer likes.
    case $name in
        fuzz_fontview_*) limits=(-max_len=65536) ;;
        *) limits=() ;;
    esac
    echo "== $name for ${seconds}s"
    if ! QT_QPA_PLATFORM=offscreen "$target" -max_total_time="$seconds" -timeout=10 \
            -rss_limit_mb=2048 "${limits[@]}" -artifact_prefix="$build/findings/$name-" \
            -print_final_stats=1 "$work" "$seeds" >"$build/findings/$name.log" 2>&1; then
        echo "!! $name found a problem:"
        tail -n 40 "$build/findings/$name.log"
        status=1
    else
        grep -E '^stat::number_of_executed_units|^Done' "$build/findings/$name.log" || true
    fi
done
exit $status
