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
status=0
for target in "$build"/bin/fuzz_*; do
    name=$(basename "$target")
    seeds=fuzz/corpus/${name#fuzz_}
    work="$build/corpus/${name#fuzz_}"
    mkdir -p "$work"
    echo "== $name for ${seconds}s"
    if ! QT_QPA_PLATFORM=offscreen "$target" -max_total_time="$seconds" -timeout=10 \
            -rss_limit_mb=2048 -artifact_prefix="$build/findings/$name-" \
            -print_final_stats=1 "$work" "$seeds" >"$build/findings/$name.log" 2>&1; then
        echo "!! $name found a problem:"
        tail -n 40 "$build/findings/$name.log"
        status=1
    else
        grep -E '^stat::number_of_executed_units|^Done' "$build/findings/$name.log" || true
    fi
done
exit $status
