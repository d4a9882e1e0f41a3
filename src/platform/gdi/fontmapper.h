#pragma once

#include <QByteArray>
#include <QRawFont>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace gv {

// One face of a font file: the file and the face's index in it.
struct FaceFile
{
    QString file;
    int index = 0;

    friend bool operator==(const FaceFile &, const FaceFile &) = default;
};

// A face's own metrics in font units, read from its OS/2, hhea, head and post tables (or
// from what FreeType derives when a table is missing, as for Type 1 fonts).
struct FaceMetrics
{
    int unitsPerEm = 1000;
    int winAscent = 800;  // OS/2 usWinAscent, else hhea ascender
    int winDescent = 200; // OS/2 usWinDescent, else -hhea descender
    int externalLeading = 0;
    int avgCharWidth = 0;         // OS/2 xAvgCharWidth; 0 when the face has none
    int underlinePosition = -100; // top of the line above the baseline (negative: below)
    int underlineThickness = 50;
    int strikeoutPosition = 250;
    int strikeoutSize = 50;

    int cellUnits() const { return winAscent + winDescent; }
};

// A face loaded for drawing: the file's bytes, a raw font over exactly this face and its
// metrics. Shared between every font made from it; sizes are cheap clones.
struct LoadedFace
{
    FaceFile face;
    QString family;    // the Windows family it belongs to
    QString qtFamily;  // how the toolkit's font database names it: "Family [foundry]"
    QString styleName; // fontconfig's style name
    bool bold = false;
    bool italic = false;
    QRawFont raw;    // at the size of one em in font units
    QByteArray data; // the face's bytes, shared with raw: faces for other sizes are made from it
    FaceMetrics metrics;
};

// What the mapper chose for a request: a member of one Windows family, and the styles that
// must be synthesized because the family lacks that member.
struct FontChoice
{
    std::shared_ptr<const LoadedFace> face;
    bool syntheticBold = false;
    bool syntheticItalic = false;
};

// The font mapper: the fonts fontconfig offers, grouped as a Windows font list groups them.
//
// A Windows family is a font's legacy family name (name ID 1; fontconfig lists it last
// among the English family names of a file). Its members are at most Regular, Bold, Italic
// and Bold Italic; a family offered twice (a Type 1 and an OpenType copy) is one family.
// Only faces that can be drawn from their outlines are offered. The list is read from
// fontconfig once and kept until the toolkit reports a change of its font database; faces
// are loaded, and their tables read, when a font first needs them.
namespace fontmapper {

// Every Windows family once, unsorted.
QStringList families();

// The family a face name stands for, as CreateFontIndirectA resolves it: the family of that
// name without regard to case; for "Family [foundry]" (written by earlier versions) Family;
// for a name of 31 bytes in the 8-bit code page that names no family, the first family in
// list-box order that begins with those bytes; else fontconfig's choice for the name, else
// the default face's family. Empty only when no font can be drawn at all.
QString resolveFamily(const QString &name, bool nameFillsRecord);

// The member of the family that a weight (100..900; below 550 regular, from 550 bold) and
// an italic flag select, loaded; nullopt when the family has no member that loads.
std::optional<FontChoice> choose(const QString &family, int weight, bool italic);

// Starts loading fontconfig's configuration on a thread of its own: called first thing, the
// configuration (the longest single task of a start-up) loads while the toolkit connects to
// the display. May be called before the application object exists.
//
// first, when given, runs on that thread before the configuration loads: work wanted sooner
// than the configuration, done without a thread of its own beside the toolkit's start. When
// the configuration is loading or loaded already, only first runs, here. It must not throw.
void loadConfigurationAhead(std::function<void()> first = {});

// Returns once fontconfig's configuration is loaded: the one loading ahead, or loaded here.
// Called before the toolkit's first text, so that the toolkit does not load it a second time
// at the same moment.
void awaitConfiguration();

// Loads the configuration ahead, then reads fontconfig's list on a thread of its own while
// the toolkit reads its own; the mapper's first use waits for it. Does nothing when the list
// is read already or being read. May be called before the application object exists.
void readAhead();

// Drops everything read so far; the next use reads fontconfig's list anew.
void invalidate();

// The face fontconfig would give for a name, as a file and index (for tests and tools).
std::optional<FaceFile> fontconfigMatch(const QString &name);

} // namespace fontmapper

} // namespace gv
