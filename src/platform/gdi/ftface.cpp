#include "platform/gdi/ftface.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <QFile>

#include <algorithm>
#include <cmath>

namespace gv {

namespace {

// FreeType's limit for a pixel size.
constexpr int LargestFtPixelSize = 0xFFFF;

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

void FtFace::setPixelSize(int pixelSize) const
{
    pixelSize = std::clamp(pixelSize, 1, LargestFtPixelSize);
    if (pixelSize != m_pixelSize) {
        FT_Set_Pixel_Sizes(m_face, 0, FT_UInt(pixelSize));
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
    if (FT_Load_Glyph(m_face, glyph, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0 ||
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
    if (FT_Load_Glyph(m_face, glyph, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0)
        return 0;
    return double(m_face->glyph->advance.x) / 64.0;
}

} // namespace gv
