#include "platform/gdi/ftface.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H
#include FT_FONT_FORMATS_H
#include FT_MODULE_H
#include FT_BITMAP_H
#include FT_ADVANCES_H

#include <QFile>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace gv {

namespace {

// FreeType's limit for a pixel size.
constexpr int LargestFtPixelSize = 0xFFFF;

// The part of a filled outline within a rectangle: each contour, flattened, cut to the
// rectangle on its own (a convex window keeps every point's winding number inside it).
QPainterPath clippedTo(const QPainterPath &path, const QRectF &window)
{
    QPainterPath out;
    out.setFillRule(path.fillRule());
    const auto cut = [](const QPolygonF &in, auto inside, auto cross) {
        QPolygonF kept;
        for (qsizetype i = 0; i < in.size(); ++i) {
            const QPointF &a = in[i];
            const QPointF &b = in[(i + 1) % in.size()];
            if (inside(a)) {
                kept.append(a);
                if (!inside(b))
                    kept.append(cross(a, b));
            } else if (inside(b)) {
                kept.append(cross(a, b));
            }
        }
        return kept;
    };
    const auto atX = [](double x) {
        return [x](const QPointF &a, const QPointF &b) {
            return QPointF(x, a.y() + (b.y() - a.y()) * (x - a.x()) / (b.x() - a.x()));
        };
    };
    const auto atY = [](double y) {
        return [y](const QPointF &a, const QPointF &b) {
            return QPointF(a.x() + (b.x() - a.x()) * (y - a.y()) / (b.y() - a.y()), y);
        };
    };
    for (QPolygonF polygon : path.toSubpathPolygons()) {
        if (!polygon.boundingRect().intersects(window))
            continue;
        if (!window.contains(polygon.boundingRect())) {
            polygon = cut(
                polygon, [&](const QPointF &p) { return p.x() >= window.left(); },
                atX(window.left()));
            polygon = cut(
                polygon, [&](const QPointF &p) { return p.x() <= window.right(); },
                atX(window.right()));
            polygon = cut(
                polygon, [&](const QPointF &p) { return p.y() >= window.top(); },
                atY(window.top()));
            polygon = cut(
                polygon, [&](const QPointF &p) { return p.y() <= window.bottom(); },
                atY(window.bottom()));
        }
        if (polygon.size() >= 3)
            out.addPolygon(polygon);
    }
    return out;
}

struct PathSink
{
    QPainterPath *path;
    double scale; // 26.6 units -> pixels
};

QPointF point(const FT_Vector *v, const PathSink *sink)
{
    // FreeType's y grows upwards.
    return QPointF(double(v->x) * sink->scale, -double(v->y) * sink->scale);
}

int moveTo(const FT_Vector *to, void *user)
{
    auto *sink = static_cast<PathSink *>(user);
    sink->path->closeSubpath();
    sink->path->moveTo(point(to, sink));
    return 0;
}

int lineTo(const FT_Vector *to, void *user)
{
    auto *sink = static_cast<PathSink *>(user);
    sink->path->lineTo(point(to, sink));
    return 0;
}

int conicTo(const FT_Vector *control, const FT_Vector *to, void *user)
{
    auto *sink = static_cast<PathSink *>(user);
    sink->path->quadTo(point(control, sink), point(to, sink));
    return 0;
}

int cubicTo(const FT_Vector *c1, const FT_Vector *c2, const FT_Vector *to, void *user)
{
    auto *sink = static_cast<PathSink *>(user);
    sink->path->cubicTo(point(c1, sink), point(c2, sink), point(to, sink));
    return 0;
}

} // namespace

FtLibrary makeFtLibrary()
{
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        return nullptr;
    // The toolkit darkens the stems of CFF outlines; so do we, to draw as it does.
    FT_Bool noDarkening = false;
    FT_Property_Set(library, "cff", "no-stem-darkening", &noDarkening);
    return FtLibrary(library, [](FT_Library l) { FT_Done_FreeType(l); });
}

std::shared_ptr<FtFace> FtFace::open(const FtLibrary &library, const QString &file, long index)
{
    if (!library)
        return nullptr;
    std::shared_ptr<FtFace> face(new FtFace);
    face->m_library = library;
    if (FT_New_Face(library.get(), QFile::encodeName(file).constData(), index, &face->m_face) !=
            0 ||
        face->m_face == nullptr) {
        face->m_face = nullptr;
        return nullptr;
    }
    if (!FT_IS_SCALABLE(face->m_face) || face->m_face->units_per_EM == 0)
        return nullptr;
    const char *format = FT_Get_Font_Format(face->m_face);
    face->m_gammaBlended = format != nullptr && qstrcmp(format, "CFF") == 0;
    return face;
}

FtFace::~FtFace()
{
    if (m_face != nullptr)
        FT_Done_Face(m_face);
}

int FtFace::unitsPerEm() const
{
    return m_face->units_per_EM;
}

QByteArray FtFace::table(const char *tag) const
{
    const FT_ULong t = FT_MAKE_TAG(tag[0], tag[1], tag[2], tag[3]);
    FT_ULong length = 0;
    if (FT_Load_Sfnt_Table(m_face, t, 0, nullptr, &length) != 0 || length == 0)
        return {};
    QByteArray bytes(qsizetype(length), Qt::Uninitialized);
    if (FT_Load_Sfnt_Table(m_face, t, 0, reinterpret_cast<FT_Byte *>(bytes.data()), &length) != 0)
        return {};
    return bytes;
}

quint32 FtFace::glyphIndex(char32_t c) const
{
    return FT_Get_Char_Index(m_face, c);
}

void FtFace::setPixelSize(double pixelSize) const
{
    pixelSize = std::clamp(pixelSize, 1.0, double(LargestFtPixelSize));
    if (pixelSize != m_pixelSize) {
        // At 72 dpi a point is a pixel: sizes between whole pixels, as device pixel ratios
        // make them, are kept in 26.6.
        FT_Set_Char_Size(m_face, 0, FT_F26Dot6(std::lround(pixelSize * 64)), 72, 72);
        m_pixelSize = pixelSize;
    }
}

QPainterPath FtFace::outline(quint32 glyph, double pixelSize) const
{
    // Loaded at one pixel per font unit and scaled here: one outline for every size, and no
    // size beyond what FreeType takes.
    const int units = unitsPerEm();
    setPixelSize(units);
    QPainterPath path;
    // Loaded as the toolkit loads the outlines it fills: at one pixel per unit, with the
    // face's own hinting (which at that size changes next to nothing).
    if (FT_Load_Glyph(m_face, glyph, FT_LOAD_NO_BITMAP) != 0 ||
        m_face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
        return path;
    path.setFillRule(Qt::WindingFill);
    PathSink sink{&path, pixelSize / units / 64.0};
    FT_Outline_Funcs funcs{};
    funcs.move_to = moveTo;
    funcs.line_to = lineTo;
    funcs.conic_to = conicTo;
    funcs.cubic_to = cubicTo;
    FT_Outline_Decompose(&m_face->glyph->outline, &funcs, &sink);
    path.closeSubpath();
    return path;
}

double FtFace::advance(quint32 glyph, int pixelSize) const
{
    setPixelSize(pixelSize);
    FT_Fixed advance = 0;
    if (FT_Get_Advance(m_face, glyph, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP, &advance) != 0)
        return 0;
    return double(advance) / 65536.0;
}

std::pair<double, double> FtFace::inkRows(quint32 glyph, int pixelSize, bool hinted) const
{
    if (!hinted) {
        const QRectF ink = outline(glyph, pixelSize).boundingRect();
        return {ink.top(), ink.bottom()};
    }
    // The rows of the lightly hinted glyph, as the toolkit reports them.
    setPixelSize(pixelSize);
    if (FT_Load_Glyph(m_face, glyph, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_LIGHT) != 0)
        return {0, 0};
    const FT_Glyph_Metrics &metrics = m_face->glyph->metrics;
    const double top = -double(metrics.horiBearingY) / 64.0;
    return {top, top + double(metrics.height) / 64.0};
}

double FtFace::averageCharWidth(int pixelSize) const
{
    const auto *os2 = static_cast<const TT_OS2 *>(FT_Get_Sfnt_Table(m_face, FT_SFNT_OS2));
    if (os2 != nullptr && os2->version != 0xFFFF && os2->xAvgCharWidth > 0)
        return double(os2->xAvgCharWidth) * pixelSize / unitsPerEm();
    return advance(glyphIndex(U'x'), pixelSize);
}

namespace {

// Synthetic bold as the toolkit's outlines filled again one pixel further right for each
// pixel of emboldening: the coverages combine as layers of ink over each other.
QImage smeared(const QImage &in, int emboldening)
{
    QImage out(in.width() + emboldening, in.height(), QImage::Format_Alpha8);
    for (int y = 0; y < in.height(); ++y) {
        const uchar *src = in.constScanLine(y);
        uchar *dst = out.scanLine(y);
        for (int x = 0; x < out.width(); ++x) {
            int left = 255; // what no layer covers yet
            for (int dx = 0; dx <= emboldening; ++dx) {
                const int sx = x - dx;
                if (sx >= 0 && sx < in.width()) {
                    left = left * (255 - src[sx]) / 255;
                    if (left == 0)
                        break;
                }
            }
            dst[x] = uchar(255 - left);
        }
    }
    return out;
}

} // namespace

GlyphCoverage FtFace::render(quint32 glyph, const GlyphStyle &style, const QRect &clip,
                             int largest) const
{
    GlyphCoverage out;
    if (!(style.hinted && style.xScale == 1.0 && style.slant == 0.0))
        return fill(glyph, style, clip, largest);
    setPixelSize(style.pixelSize);
    if (FT_Load_Glyph(m_face, glyph, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_LIGHT) != 0 ||
        m_face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
        return out;
    FT_Outline &outline = m_face->glyph->outline;
    if (outline.n_points == 0)
        return out;

    // The pixels the outline covers, whole (the rasterizer's own rounding of its box).
    FT_BBox box;
    FT_Outline_Get_CBox(&outline, &box);
    QRect area(QPoint(int(std::floor(box.xMin / 64.0)), -int(std::ceil(box.yMax / 64.0))),
               QPoint(int(std::ceil(box.xMax / 64.0)) - 1, -int(std::floor(box.yMin / 64.0)) - 1));
    if (!clip.isEmpty()) {
        area &= clip.adjusted(-style.emboldening, 0, 0, 0);
    } else if (area.width() + style.emboldening > largest || area.height() > largest) {
        out.tooLarge = true;
        return out;
    }
    if (area.isEmpty())
        return out;
    // Rasterized into a bitmap of just that area: the rasterizer leaves out what falls
    // outside it.
    FT_Outline_Translate(&outline, -FT_Pos(area.left()) * 64, FT_Pos(area.bottom() + 1) * 64);
    QImage coverage(area.size(), QImage::Format_Alpha8);
    coverage.fill(0);
    FT_Bitmap bitmap;
    FT_Bitmap_Init(&bitmap);
    bitmap.rows = unsigned(area.height());
    bitmap.width = unsigned(area.width());
    bitmap.pitch = int(coverage.bytesPerLine());
    bitmap.buffer = coverage.bits();
    bitmap.num_grays = 256;
    bitmap.pixel_mode = FT_PIXEL_MODE_GRAY;
    FT_Raster_Params params{};
    params.target = &bitmap;
    params.flags = FT_RASTER_FLAG_AA;
    if (FT_Outline_Render(m_library.get(), &outline, &params) != 0)
        return out;
    out.coverage = style.emboldening > 0 ? smeared(coverage, style.emboldening) : coverage;
    out.offset = area.topLeft();
    return out;
}

GlyphCoverage FtFace::fill(quint32 glyph, const GlyphStyle &style, const QRect &clip,
                           int largest) const
{
    // The toolkit fills the outlines of the glyphs it does not hint, scaled and slanted as
    // drawn, with its own rasterizer: so do we, for the same pixels.
    GlyphCoverage out;
    QPainterPath path =
        QTransform(style.xScale, 0, -style.slant, 1, 0, 0).map(outline(glyph, style.pixelSize));
    if (path.isEmpty())
        return out;
    QRect area = path.boundingRect().toAlignedRect().adjusted(-1, -1, 1, 1);
    if (!clip.isEmpty()) {
        area &= clip.adjusted(-style.emboldening, 0, 0, 0);
        // An outline reaching far beyond what is seen (points far outside the em, as in
        // broken or hostile fonts) is cut to it first: the rasterizer's work then follows
        // what is seen, not the outline's reach.
        if (qint64(path.boundingRect().width()) * qint64(path.boundingRect().height()) >
            16 * qint64(std::max(1, area.width())) * qint64(std::max(1, area.height())))
            path = clippedTo(path, QRectF(area.adjusted(-2, -2, 2, 2)));
    } else if (area.width() + style.emboldening > largest || area.height() > largest) {
        out.tooLarge = true;
        return out;
    }
    if (area.isEmpty())
        return out;
    QImage filled(area.size(), QImage::Format_ARGB32_Premultiplied);
    filled.fill(Qt::transparent);
    {
        QPainter painter(&filled);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(-area.topLeft());
        painter.fillPath(path, Qt::black);
    }
    QImage coverage = filled.convertToFormat(QImage::Format_Alpha8);
    out.coverage = style.emboldening > 0 ? smeared(coverage, style.emboldening) : coverage;
    out.offset = area.topLeft();
    return out;
}

} // namespace gv
