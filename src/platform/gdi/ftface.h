#pragma once

#include <QByteArray>
#include <QImage>
#include <QPainterPath>
#include <QRectF>
#include <QString>

#include <memory>
#include <utility>

struct FT_LibraryRec_;
struct FT_FaceRec_;

namespace gv {

// A FreeType library instance, shared by the faces opened through it: it ends after the
// last of them.
using FtLibrary = std::shared_ptr<FT_LibraryRec_>;
FtLibrary makeFtLibrary();

// How a glyph is rasterized: its pixel size, horizontal scaling and slant (x grows by slant
// per pixel up), and the pixels synthetic bold adds to the right of every stroke.
struct GlyphStyle
{
    double pixelSize = 12; // pixels per em
    double xScale = 1.0;
    double slant = 0.0;
    int emboldening = 0;
    bool hinted = true; // light hinting; only for glyphs neither scaled nor slanted
};

// A glyph's coverage (0..255 per pixel), and where its top-left pixel goes relative to the
// glyph's origin on the baseline (y grows downwards).
struct GlyphCoverage
{
    QImage coverage; // Format_Alpha8; null for a glyph without ink
    QPoint offset;
    bool tooLarge = false; // larger than asked for: nothing rasterized
};

// One face opened from its file through FreeType. FreeType maps the file: the faces of one
// collection, and the named instances of one variable font, share its pages rather than
// holding copies of their own. Used on one thread at a time.
class FtFace
{
public:
    // index is fontconfig's: the face in the file, and the named instance (1-based) in its
    // upper 16 bits. nullptr when FreeType cannot open it as a scalable face.
    static std::shared_ptr<FtFace> open(const FtLibrary &library, const QString &file, long index);
    ~FtFace();
    FtFace(const FtFace &) = delete;
    FtFace &operator=(const FtFace &) = delete;

    FT_FaceRec_ *face() const { return m_face; }
    int unitsPerEm() const;
    // A whole table of the face (with its variations not applied), empty when it has none.
    QByteArray table(const char *tag) const;
    // The glyph of a character, 0 when the face has none.
    quint32 glyphIndex(char32_t c) const;
    // The glyph's outline at a pixel size, unhinted, y growing downwards from the baseline.
    QPainterPath outline(quint32 glyph, double pixelSize) const;
    // The rows a glyph's ink covers, top and bottom from the baseline down (the top is
    // negative above it), as rasterized unscaled and unslanted (see GlyphStyle::hinted).
    std::pair<double, double> inkRows(quint32 glyph, int pixelSize, bool hinted) const;
    // The glyph's advance at a pixel size, unhinted, as the toolkit measures a face that it
    // hints lightly.
    double advance(quint32 glyph, int pixelSize) const;
    // The OS/2 table's average character width at a pixel size, else the advance of "x".
    double averageCharWidth(int pixelSize) const;
    // The glyph rasterized as the toolkit rasterizes it (see GlyphStyle). Only the part
    // within clip (pixels relative to the origin) is rasterized, so that the work follows
    // what can be seen whatever the outline holds; an empty clip stands for the whole glyph,
    // which is not rasterized (tooLarge) when either side exceeds largest pixels.
    GlyphCoverage render(quint32 glyph, const GlyphStyle &style, const QRect &clip = {},
                         int largest = 4096) const;
    // Whether the toolkit blends this face's glyphs gamma-corrected: it darkens the stems of
    // CFF outlines and then blends them in linear light.
    bool gammaBlended() const { return m_gammaBlended; }

private:
    FtFace() = default;
    void setPixelSize(double pixelSize) const;
    GlyphCoverage fill(quint32 glyph, const GlyphStyle &style, const QRect &clip,
                       int largest) const;

    FtLibrary m_library;
    FT_FaceRec_ *m_face = nullptr;
    mutable double m_pixelSize = 0;
    bool m_gammaBlended = false;
};

} // namespace gv
