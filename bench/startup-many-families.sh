#!/usr/bin/env bash
# Start-up with as many installed families as a font collector has (10,000 by default):
# Glyvarin and its floor (a bare Qt program showing one sorted list of the same family names)
# from their start to their mapped and painted window, timed by X events in one rotation
# (bench/time-to-window.sh).
#
#     bench/startup-many-families.sh [families] [runs] [build folder]
#
# The families are small fonts made by bench/make-families.py into
# <build>/many-families/<families>, added to the machine's fonts through a fontconfig file
# handed to the programs in FONTCONFIG_FILE; nothing is installed. Its cache is built once
# before timing, as on a machine where the fonts were installed. Further programs to time
# beside them (an earlier build, say) can be given as LABEL=COMMAND words in MORE.
set -euo pipefail
cd "$(dirname "$0")/.."
families=${1:-10000}
runs=${2:-15}
build=${3:-build}
fonts="$PWD/$build/many-families/$families"

if [ ! -f "$fonts/fonts.conf" ]; then
    bench/make-families.py "$fonts/fonts" "$families"
    mkdir -p "$fonts/cache"
    cat >"$fonts/fonts.conf.new" <<CONF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig>
  <include ignore_missing="yes">/etc/fonts/fonts.conf</include>
  <dir>$fonts/fonts</dir>
  <cachedir>$fonts/cache</cachedir>
</fontconfig>
CONF
    mv "$fonts/fonts.conf.new" "$fonts/fonts.conf"
fi
export FONTCONFIG_FILE="$fonts/fonts.conf"
fc-cache "$fonts/fonts" >/dev/null
echo "faces: $(fc-list | wc -l), families: $(fc-list : family | sort -u | wc -l)"

bin="$PWD/$build/bin"
read -ra more <<<"${MORE:-}"
BUILD="$build" RATIOS="${RATIOS:-glyvarin/floor}" bench/time-to-window.sh "$runs" \
    "floor=$bin/floor_list" "glyvarin=$bin/glyvarin" "${more[@]}"
