#!/usr/bin/env bash
# Renders the program icon's PNG sizes from glyvarin.svg (needs rsvg-convert, from
# librsvg2-bin). The PNGs are kept in the repository: building needs no SVG renderer.
set -euo pipefail
cd "$(dirname "$0")"
for size in 16 22 24 32 48 64 128 256; do
    rsvg-convert -w "$size" -h "$size" glyvarin.svg -o "png/glyvarin-$size.png"
done
