#pragma once

#include <QByteArray>
#include <QPainterPath>
#include <QRectF>
#include <QString>

#include <memory>

struct FT_LibraryRec_;
struct FT_FaceRec_;

namespace gv {

// A FreeType library instance, shared by the faces opened through it: it ends after the
// last of them.
using FtLibrary = std::shared_ptr<FT_LibraryRec_>;
FtLibrary makeFtLibrary();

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
    // The glyph's advance at a whole pixel size, as the hinted glyph gives it.
    double advance(quint32 glyph, int pixelSize) const;

private:
    FtFace() = default;
    void setPixelSize(int pixelSize) const;

    FtLibrary m_library;
    FT_FaceRec_ *m_face = nullptr;
    mutable int m_pixelSize = 0;
};

} // namespace gv
