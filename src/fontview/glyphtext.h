#pragma once

#include "fontfile.h"

#include <QImage>
#include <QPainter>
#include <QStringView>

#include <limits>
#include <vector>

namespace gv {

// The size a face is set to: a pixel size for an outline face, or one of a bitmap face's
// fixed sizes (strike >= 0). scale is the screen's device pixels per pixel: an outline face
// is set to pixelSize x scale device pixels (fractional sizes included) and hinted there; a
// bitmap face keeps its own size whatever the scale.
struct FaceSize
{
    int pixelSize = 0;
    int strike = -1;
    double scale = 1.0;

    bool operator==(const FaceSize &other) const = default;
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
// One glyph of a shaped line, in visual order: cluster is the index (in UTF-16 units) of
// the first character it stands for; x and y place its origin from the pen start, in
// 26.6 pixels (y downwards), advance moves the pen on.
struct ShapedGlyph
{
    FT_UInt glyph = 0;
    int cluster = 0;
    qint64 x = 0;
    qint64 y = 0;
    qint64 advance = 0;
};
// The text shaped with HarfBuzz on this face at this size: ligatures, kerning, joining and
// mixed directions (runs of the Unicode bidirectional algorithm, laid out left to right).
// Positions are those of the outline's own (unhinted) advances; renderText moves the pen on
// by each glyph's hinted advance with what shaping added to it. For a face with a Unicode map.
std::vector<ShapedGlyph> shapeText(FT_Face face, const FaceSize &size, QStringView text);

// A line drawn in device pixels: the image holds size.scale device pixels per pixel (its own
// device pixel ratio stays 1), and origin and advance are in those device pixels.
// A face with a Unicode map is shaped (shapeText); other faces map character to glyph.
// stopAfter ends the drawing once the pen has passed that many device pixels: a window shows
// the start of a long line first, and large glyphs cost time to draw.
RenderedText renderText(FT_Face face, CodeMode codes, const FaceSize &size, QStringView text,
                        int stopAfter = std::numeric_limits<int>::max());
// The same for glyphs given by their index in the face, one after the other.
RenderedText renderGlyphs(FT_Face face, const FaceSize &size, const std::vector<FT_UInt> &glyphs,
                          int stopAfter = std::numeric_limits<int>::max());

// Draws a line rendered in device pixels with its pen start at pen (in the painter's own
// coordinates), each image pixel on one pixel of the painter's device: the pen start is
// taken to the nearest device pixel. factor enlarges the image by whole device pixels, pixel
// for pixel (a bitmap face's zoom).
void drawDeviceText(QPainter &painter, const QPointF &pen, const RenderedText &text,
                    int factor = 1);

// The painter's device pixels per pixel of its coordinates: the device's pixel ratio (and a
// scaling transformation, if any).
double deviceScale(const QPainter &painter);

// Device pixels per pixel of a bitmap face enlarged zoom times on a screen of that scale:
// a whole number, so that each of the font's pixels is a block of whole device pixels.
int bitmapFactor(double scale, int zoom);

} // namespace gv
