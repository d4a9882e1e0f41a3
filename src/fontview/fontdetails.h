#pragma once

#include "fontfile.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace gv {

// One line of a face's details: what it is, its text, and how it is shown.
struct Detail
{
    enum Kind
    {
        Text,
        Link,      // a web address
        Paragraphs // a long text with line breaks of its own (a licence)
    };
    QString key;   // stable, for object names: "Designer", "LicenceUrl"...
    QString label; // "Designer"
    QString value;
    Kind kind = Text;
};

// What the viewer tells about one face in full: its names, the people and firm behind it,
// copyright and licence, glyph count, format and outlines, sizes, embedding permissions
// and the languages fontconfig finds it covers. Lines the font says nothing about are
// left out.
QList<Detail> faceDetails(const FontDocument &document, int face);

// What an OS/2 fsType value permits, in words.
QString embeddingText(quint16 fsType);

// How the face's glyphs are drawn: "TrueType outlines (quadratic curves)", "Bitmaps only"...
QString outlineKind(FT_Face face);

// A variable face's axes, one line each: tag, name, minimum, default and maximum; empty
// for a face without variations.
QString variationAxes(FT_Face face);

// A variable face's named instances, one line each: name and axis coordinates, the face's
// own instance marked; empty for a face without variations.
QString namedInstances(FT_Face face);

// The languages fontconfig finds the face covers, as its codes ("de", "zh-cn"), sorted.
// file and index name the face for fontconfig; they are not read.
QStringList fontconfigLanguages(FT_Face face, const QString &file, int index);

// "German (de)", or the code alone when no name is known for it.
QString languageName(const QString &code);

} // namespace gv
