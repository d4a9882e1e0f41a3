#pragma once

#include "platform/gdi/ftface.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <QSet>

#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <typeindex>
#include <unordered_map>

struct _FcPattern;

namespace gv {

// One face of a font file: the file and the face's index in it.
struct FaceFile
{
    QString file;
    int index = 0; // fontconfig's: the face, and a variable font's named instance << 16

    int instance() const { return index >> 16; }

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

// A face loaded for drawing: the face opened from its file through FreeType (for a named
// instance of a variable font, at that instance) and its metrics. Shared between every font
// made from it.
struct LoadedFace
{
    FaceFile face;
    QString family;    // the Windows family it belongs to
    QString qtFamily;  // how the toolkit's font database names it: "Family [foundry]"
    QString styleName; // fontconfig's style name
    bool bold = false;
    bool italic = false;
    std::shared_ptr<const FtFace> ft; // nullptr only for the stand-in of no face at all
    FaceMetrics metrics;
    qint64 fileBytes = 0; // the size of its file
};

// What the mapper chose for a request: a member of one Windows family, and the styles that
// must be synthesized because the family lacks that member.
struct FontChoice
{
    std::shared_ptr<const LoadedFace> face;
    bool syntheticBold = false;
    bool syntheticItalic = false;
};

class FaceStore;

// The font mapper: the fonts fontconfig offers, grouped as a Windows font list groups them.
//
// A Windows family is a font's legacy family name (name ID 1; fontconfig lists it last
// among the English family names of a file). Its members are at most Regular, Bold, Italic
// and Bold Italic; a family offered twice (a Type 1 and an OpenType copy) is one family.
// Only faces that can be drawn from their outlines are offered. The list is read from
// fontconfig once and kept until the toolkit reports a change of its font database; faces
// are loaded, and their tables read, when a font first needs them.
//
// The mapper owns the face store: the faces loaded and everything the drawing layer derives
// from them. One watcher of the font database drops both together.
class FontMapper
{
public:
    FontMapper();
    ~FontMapper();
    FontMapper(const FontMapper &) = delete;
    FontMapper &operator=(const FontMapper &) = delete;

    // Every Windows family once, unsorted, each by the name the font list shows: a name
    // that holds no control character, fits the face name record whole in the 8-bit code
    // page and names no other family (see listName).
    QStringList families();

    // The family a face name stands for, as CreateFontIndirectA resolves it: the family
    // listed by that name, or whose own name it is, without regard to case; for "Family
    // [foundry]" (written by earlier versions) Family; for a name of 31 bytes in the 8-bit
    // code page that names no family, the first family in list-box order whose own name
    // begins with those bytes; else fontconfig's choice for the name, else the default
    // face's family. Empty only when no font can be drawn at all.
    QString resolveFamily(const QString &name, bool nameFillsRecord);

    // The member of the family that a weight (100..900; below 550 regular, from 550 bold)
    // and an italic flag select, loaded; nullopt when the family has no member that loads.
    std::optional<FontChoice> choose(const QString &family, int weight, bool italic);

    // Loads fontconfig's configuration ahead, then reads fontconfig's list on a thread of
    // its own; the mapper's first use waits for it. Does nothing when the list is read
    // already or being read.
    void readAhead();

    // Drops the list and the face store; the next use reads fontconfig's list anew.
    void invalidate();

    FaceStore &store();

private:
    void ready();

    struct Private;
    std::unique_ptr<Private> d;
};

// The faces a font mapper has loaded, and the caches the drawing layer keeps of them (sized
// faces, glyph images), all dropped together when the font database changes. Font handles
// live here too, but outlive such a change: a handle keeps the face it was made from.
//
// Faces are kept least recently used first out, within a number of faces and a number of
// bytes of their files (what they can bring into memory: FreeType maps the files). A face
// dropped that a font still uses lives on with that font; one asked for again is reopened,
// which costs little more than opening a file.
class FaceStore
{
public:
    FaceStore();
    ~FaceStore();
    FaceStore(const FaceStore &) = delete;
    FaceStore &operator=(const FaceStore &) = delete;

    static constexpr int MostFacesKept = 64;
    static constexpr qint64 MostFileBytesKept = qint64(256) << 20;

    // The loaded face of a file, nullptr when it does not load. loading makes it when the
    // store does not hold it.
    std::shared_ptr<const LoadedFace>
    face(const FaceFile &file, const std::function<std::shared_ptr<const LoadedFace>()> &loading);
    // Number of faces kept, and the bytes of their files.
    qsizetype faceCount() const { return qsizetype(m_kept.size()); }
    qint64 fileBytes() const { return m_fileBytes; }

    // The FreeType library the store's faces are opened with.
    const FtLibrary &ftLibrary();

    // A cache of the drawing layer's, made on first use and dropped with the faces.
    template <typename T> T &derived() { return slot<T>(m_derived); }
    // State kept for the store's lifetime.
    template <typename T> T &lasting() { return slot<T>(m_lasting); }

    // Drops the faces and every derived cache.
    void clear();

private:
    using Caches = std::unordered_map<std::type_index, std::shared_ptr<void>>;
    template <typename T> static T &slot(Caches &table)
    {
        std::shared_ptr<void> &held = table[std::type_index(typeid(T))];
        if (!held)
            held = std::make_shared<T>();
        return *static_cast<T *>(held.get());
    }

    // Most recently used first.
    std::list<std::pair<QString, std::shared_ptr<const LoadedFace>>> m_kept;
    QHash<QString, decltype(m_kept)::iterator> m_byKey;
    QSet<QString> m_failed; // faces that do not load
    qint64 m_fileBytes = 0;
    Caches m_derived;
    Caches m_lasting;
    FtLibrary m_ftLibrary;
};

// The mapper the GDI calls draw with: the one last given to useFontMapper, else one made on
// first use (tools and tests that make none of their own).
FontMapper &fontMapper();
// Gives the GDI calls a mapper (nullptr: back to the one made on first use); returns the
// mapper given before. The program's main makes one and gives it before the first font.
FontMapper *useFontMapper(FontMapper *mapper);

namespace fontmapper {

// The calls below act on fontMapper().
QStringList families();
QString resolveFamily(const QString &name, bool nameFillsRecord);
std::optional<FontChoice> choose(const QString &family, int weight, bool italic);
void readAhead();
void invalidate();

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

// The face fontconfig would give for a name, as a file and index (for tests and tools).
std::optional<FaceFile> fontconfigMatch(const QString &name);

// Calls visit with the pattern of every face of fontconfig's configuration (the system's
// fonts and those the program added), read in place: what FcFontList lists, without a copy
// of each pattern. The configuration stays alive while it runs, whatever other threads do.
void forEachConfiguredFace(const std::function<void(_FcPattern *)> &visit);

// The name the font list shows for a family whose own name is name, given the names taken
// already (case-folded): control characters become spaces; a name that the 8-bit code
// page holds whole in 31 bytes, and that is not taken, is kept; any other is cut to fit,
// its end kept after a "~" so that it still tells the family apart, and numbered when that
// is taken too.
QString listName(const QString &name, const QSet<QString> &taken);

} // namespace fontmapper

} // namespace gv
