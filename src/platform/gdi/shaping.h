#pragma once

#include "platform/gdi/fonts.h"

#include <QByteArrayView>
#include <QStringView>

#include <vector>

namespace gv {

class CodePage;

// A glyph as a shaped line places it: its pen x, its rise above the baseline (pixels) and
// the index of the first character of its cluster in the line's text.
struct PlacedGlyph
{
    quint32 glyph = 0;
    double x = 0;
    double rise = 0;
    qsizetype cluster = 0;

    friend bool operator==(const PlacedGlyph &, const PlacedGlyph &) = default;
};

// A run of one direction in a line: where it starts and how long it is, in UTF-16 units.
struct DirectionRun
{
    int start = 0;
    int length = 0;
    bool rightToLeft = false;
};

// The line's runs in visual order by the Unicode bidirectional algorithm (ICU), in a
// left-to-right paragraph, or with fromText in one of the direction of the text's first strong
// character. Empty for an empty line, or when ICU fails.
std::vector<DirectionRun> visualRuns(QStringView text, bool fromText = false);

// True for a code page whose text Windows shapes when it draws 8-bit text: Arabic (1256),
// Hebrew (1255) and Thai (874).
bool shapesText(const CodePage &page);

// True for text that holds a character of a script drawn shaped: Arabic, Hebrew, Thai.
bool needsShaping(QStringView text);

// Lays out a line as Windows draws such scripts: in visual order (the Unicode bidirectional
// algorithm in a left-to-right paragraph), runs of Arabic, Hebrew and Thai shaped by
// HarfBuzz from the font's own face (its file and index), every other character one glyph on
// its whole-pixel advance as layOutLine places it. Each glyph's advance is rounded to whole
// pixels, and extra pixels follow every cluster. The text is the decoded form of bytes in
// page, one character for each byte. Appends the glyphs, left to right, and returns the pen
// after the last one.
double shapeLine(const FontObject &font, QStringView text, QByteArrayView bytes, double x,
                 double extra, std::vector<PlacedGlyph> &glyphs);

} // namespace gv
