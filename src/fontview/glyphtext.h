#pragma once

#include "fontfile.h"

#include <QImage>
#include <QStringView>

#include <limits>
#include <vector>

namespace gv {

// The size a face is set to: a pixel size for an outline face, or one of a bitmap face's
// fixed sizes (strike >= 0).
struct FaceSize
{
    int pixelSize = 0;
    int strike = -1;
};

// Sets the face to the size; false when the face refuses it.
bool applyFaceSize(FT_Face face, const FaceSize &size);

// The glyph that draws a character. For faces without a Unicode map the character is
// first turned into its 1252 byte (a symbol font keeps those at U+F000 + byte).
FT_UInt glyphIndexFor(FT_Face face, CodeMode codes, char32_t character);

// Vertical metrics of a sized face in whole pixels, kept within sane bounds whatever the
// font claims.
struct LineMetrics
{
    int ascent = 0;
    int descent = 0;
    int width = 0; // the text's advance, when measured
};
LineMetrics measureText(FT_Face face, CodeMode codes, const FaceSize &size, QStringView text);

// A line of text drawn in black on transparent, with the baseline and pen start inside
// the image.
struct RenderedText
{
    QImage image;  // alpha only (black); null when nothing was drawn
    QPoint origin; // where the pen started on the baseline, in image coordinates
    int advance = 0;
    bool complete = true; // false when drawing stopped early, as asked
};
// stopAfter ends the drawing once the pen has passed that many pixels: a window shows the
// start of a long line first, and large glyphs cost time to draw.
RenderedText renderText(FT_Face face, CodeMode codes, const FaceSize &size, QStringView text,
                        int stopAfter = std::numeric_limits<int>::max());
// The same for glyphs given by their index in the face.
RenderedText renderGlyphs(FT_Face face, const FaceSize &size, const std::vector<FT_UInt> &glyphs,
                          int stopAfter = std::numeric_limits<int>::max());

} // namespace gv
