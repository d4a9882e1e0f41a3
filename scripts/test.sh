#!/usr/bin/env bash
# Installs what is missing, builds and runs every test: once in the normal build (./build),
# once built with clang under AddressSanitizer and UndefinedBehaviorSanitizer (./build-fuzz,
# which also holds the fuzz targets that scripts/fuzz.sh runs).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh build
ctest --test-dir build --output-on-failure -j "$(nproc)"
CC=clang CXX=clang++ scripts/build.sh build-fuzz -DGLYVARIN_SANITIZE=ON -DGLYVARIN_FUZZ=ON \
    -DGLYVARIN_BUILD_BENCHMARKS=OFF
ctest --test-dir build-fuzz --output-on-failure -j "$(nproc)"
