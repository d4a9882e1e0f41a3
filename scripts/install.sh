#!/usr/bin/env bash
# Builds Glyvarin into ./build (or the folder given), makes its Debian package there and
# installs that with apt, so that `apt remove glyvarin` takes it away again.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
scripts/install-deps.sh
scripts/build.sh "$build"
(cd "$build" && cpack -G DEB >/dev/null)
package=$(readlink -f "$(ls -t "$build"/glyvarin_*.deb | head -n 1)")
echo "== $(basename "$package"), depends on: $(dpkg-deb -f "$package" Depends)"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
fi
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q -o DPkg::Lock::Timeout=120 "$package" \
    >/dev/null
echo "== installed: $(command -v glyvarin) $(command -v fontview)"
