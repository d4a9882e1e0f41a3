#!/usr/bin/env bash
# Installs what is missing, builds and starts Glyvarin.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh build
exec build/bin/glyvarin
