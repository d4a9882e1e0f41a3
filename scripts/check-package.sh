#!/usr/bin/env bash
# Installs the Debian package of the build in ./build (or the folder given) with apt, as a
# user would (scripts/install.sh), checks the installed programs on a virtual display and
# removes the package again.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
scripts/install.sh "$build"
status=0
tests/desktop/check-installed.sh /usr || status=$?
sudo=""
if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
fi
DEBIAN_FRONTEND=noninteractive $sudo apt-get remove -y -q -o DPkg::Lock::Timeout=120 glyvarin >/dev/null
exit $status
