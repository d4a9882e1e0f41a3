#pragma once

#include "platform/base/result.h"

#include <QByteArray>
#include <QList>
#include <QLocale>
#include <QString>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <memory>

namespace gv {

// How a face's characters are looked up.
enum class CodeMode
{
    Unicode, // the face has a Unicode map
    Ansi,    // no Unicode map (Windows bitmap fonts, old fonts): codes are 1252 bytes
    Symbol,  // a Windows symbol font: byte b is found at U+F000 + b
};

// One fixed size of a bitmap face.
struct Strike
{
    int index = 0;     // for FT_Select_Size
    int pixelSize = 0; // its height in pixels
    double points = 0; // its nominal size
};

// What the viewer tells about one face of a font file, all from the font's own tables.
struct FaceInfo
{
    QString family;
    QString style;
    QString format;
    QString version;
    QString copyright;
    bool scalable = false;
    QList<Strike> strikes; // the fixed sizes, for faces that have them
    CodeMode codes = CodeMode::Unicode;
};

// An opened font file: its bytes and each of its faces, ready to draw.
class FontDocument
{
public:
    FontDocument(const FontDocument &) = delete;
    FontDocument &operator=(const FontDocument &) = delete;
    ~FontDocument();

    const QString &path() const { return m_path; }         // as asked for
    const QString &fontFile() const { return m_fontFile; } // the font shown
    bool viaResource() const { return m_viaResource; }
    const QByteArray &data() const { return m_data; } // the font file's bytes
    int faceCount() const { return int(m_faces.size()); }
    int facesInFile() const { return m_facesInFile; }
    const FaceInfo &info(int face) const { return m_infos[face]; }
    FT_Face face(int face) const { return m_faces[face]; }

private:
    friend struct FontLoader;
    FontDocument() = default;

    QString m_path;
    QString m_fontFile;
    bool m_viaResource = false;
    QByteArray m_data;
    FT_Library m_library = nullptr;
    QList<FT_Face> m_faces;
    QList<FaceInfo> m_infos;
    int m_facesInFile = 0;
};

// An opened font file, or a message for the user that says what is wrong with it.
using FontLoad = Result<std::unique_ptr<FontDocument>, QString>;

// The largest font file the viewer reads.
inline constexpr qint64 MaxFontFileBytes = qint64(512) << 20;
// At most this many faces of a collection are opened.
inline constexpr int MaxFaces = 256;

// Opens a font file for viewing: TrueType, OpenType and collections, Windows bitmap fonts
// (.fon, .fnt) and whatever else FreeType reads; a font resource file (fontresource.h) is
// followed to the font it names. Only a regular file is opened, so a folder, a FIFO or a
// device is refused at once. Returns the document, or a message that says what is wrong.
//
// handedResource is the content of a resource file that the starting program wrote for
// this viewer (FontResourceVariable). When path holds a resource file, or nothing, the
// handed one is followed instead: the file at path is shared and may have been replaced by
// another viewing since. A handed resource that does not parse is ignored.
FontLoad loadFontFile(const QString &path, const QByteArray &handedResource = QByteArray());

// Opens a font file's bytes that are already in memory, as loadFontFile opens the bytes it
// reads; name stands for the file in path() and in messages. A font resource file is
// refused: following one means reading the file it names, which only loadFontFile does.
FontLoad loadFontData(const QByteArray &data, const QString &name);

// The text of a TrueType/OpenType name table entry (name ID: 0 copyright, 4 full name, 13
// licence...) in the user's language, else in English (fontnames.h), tidied for showing;
// empty when the face has none. paragraphs keeps its line breaks, for long texts.
QString fontNameEntry(FT_Face face, int nameId, bool paragraphs = false);

// A face's family and style as its name table has them in the language given, else in
// English: the typographic family and subfamily (name IDs 16, 17), else the family and
// subfamily (1, 2). FreeType's names for other faces, and where the table has none.
struct FaceNames
{
    QString family;
    QString style;
};
FaceNames faceNames(FT_Face face, const QLocale &language);

} // namespace gv
