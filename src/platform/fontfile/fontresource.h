#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

namespace gv {

// A scalable font resource file names a TrueType/OpenType font file that lives elsewhere;
// the font viewer follows it to that file. Ours is a short text file:
//
//     GlyvarinFontResource 1
//     hidden 0
//     font /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
//
// The first line names the format and its version. Each further line is a key, one space
// and a value. "font" is the font file's absolute path: its bytes, with every byte other
// than ASCII letters, digits and "-._~/" written as %XX, so that any file name (spaces,
// line breaks, bytes that are not UTF-8) fits on one line and comes back unchanged.
// "hidden" is 0 or 1. Every line ends in a line feed, so a file cut short is noticed.
// Readers ignore keys they do not know and refuse other versions.
inline constexpr char FontResourceMagic[] = "GlyvarinFontResource";
inline constexpr int FontResourceVersion = 1;
// The name of the resource file through which Glyvarin hands a font file to the viewer.
inline constexpr char FontResourceFileName[] = "Testfont.fon";
// A resource file is never larger than this; a larger file is none.
inline constexpr qint64 FontResourceMaxBytes = 64 * 1024;

struct FontResource
{
    QString fontFile; // absolute path (filenames.h: bytes kept)
    bool hidden = false;
};

struct FontResourceRead
{
    std::optional<FontResource> resource;
    QString error; // why the data is no usable resource file, when it is not
};

// Creates a new resource file at fontResourcePath that refers to fontFile. A relative
// fontFile is taken from currentPath when that is not empty, else from the current
// folder, and stored as an absolute path. Fails, leaving nothing behind, when fontFile is
// no TrueType/OpenType font (judged by content, whatever its name), when anything already
// has the resource file's name, or when the file cannot be written.
bool CreateScalableFontResourceA(quint32 hidden, const QString &fontResourcePath,
                                 const QString &fontFile, const QString &currentPath);

// The content a resource file for that font would have: nothing when the font file is no
// TrueType/OpenType font (judged by content) or its path cannot be made absolute.
std::optional<QByteArray> fontResourceContent(quint32 hidden, const QString &fontFile,
                                              const QString &currentPath);

// The same as CreateScalableFontResourceA, returning the content written, or nothing when no
// file was made.
std::optional<QByteArray> createFontResource(quint32 hidden, const QString &fontResourcePath,
                                             const QString &fontFile, const QString &currentPath);

// True when data begins like a resource file of ours, of whatever version.
bool looksLikeFontResource(QByteArrayView data);

// Reads a resource file's content. Checks everything: size, version, the encoding of the
// path, which must be absolute.
FontResourceRead parseFontResource(QByteArrayView data);

// The content of a resource file that refers to the font file whose absolute path has the
// given bytes.
QByteArray formatFontResource(const QByteArray &absoluteFontFile, bool hidden);

} // namespace gv
