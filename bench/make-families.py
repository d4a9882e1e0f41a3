#!/usr/bin/env python3
"""Writes many small TrueType fonts, each a family of its own, for start-up benchmarks with as
many installed families as a font collector has.

    bench/make-families.py FOLDER COUNT

Each font is the fuzz seed font (fuzz/make_seeds.py: a handful of outlines) named "Glyvarin
Scale NNNNN", with a character map that covers Latin-1 and Latin Extended-A, as a Latin text
face does, so that fontconfig gives it the languages of such a face. Same arguments, same bytes.
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fuzz"))
import make_seeds  # noqa: E402

# Printable ASCII and the letters of Latin-1 and Latin Extended-A, drawn by the seed's boxes
# and arches.
MAPPING = [(0x20, 0x20, 4), (0x21, 0x7E, 1), (0xA0, 0xA0, 4), (0xA1, 0xFF, 2),
           (0x100, 0x17F, 3)]


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    folder, count = sys.argv[1], int(sys.argv[2])
    os.makedirs(folder, exist_ok=True)
    for n in range(1, count + 1):
        family = "Glyvarin Scale %05d" % n
        tables = make_seeds.truetype_tables(family=family)
        tables["cmap"] = make_seeds.cmap_table(MAPPING, formats=(4,))
        with open(os.path.join(folder, "GlyvarinScale%05d.ttf" % n), "wb") as out:
            out.write(make_seeds.assemble_sfnt(tables))


if __name__ == "__main__":
    main()
