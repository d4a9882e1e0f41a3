#!/usr/bin/env bash
# Configures and builds into ./build (or the folder given as the first argument).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
shift || true
cmake -S . -B "$build" -G Ninja "$@" >/dev/null
cmake --build "$build"
