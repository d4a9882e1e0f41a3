#pragma once

#include <QByteArrayView>
#include <QtGlobal>

namespace gv {

// The kinds of TrueType/OpenType ("sfnt") font files, told by their first four bytes.
enum class SfntKind
{
    None,          // not an sfnt font, or one whose table directory does not hold together
    TrueType,      // 0x00010000: TrueType outlines (or an OpenType font with them)
    OpenTypeCff,   // "OTTO": OpenType with PostScript (CFF) outlines
    AppleTrueType, // "true": TrueType as the Macintosh writes it
    Collection,    // "ttcf": several fonts sharing one file
};

// Checks a font file by its content: the header and the table directory of each font in
// it must hold together (a sane number of tables, every table inside the file, a "head"
// or "bhed" table present). head holds the file's first bytes (at least the directories;
// the first MiB is plenty for any real font) and fileSize the whole file's size, so a
// large font need not be read whole. Never trusts a count or an offset.
SfntKind identifySfnt(QByteArrayView head, qint64 fileSize);

// Big-endian fields of font data, read only inside it: a field that does not lie wholly
// within the data reads as 0 (the bool forms say false), whatever the offset.
bool readU16(QByteArrayView data, qint64 offset, quint32 &value);
bool readU32(QByteArrayView data, qint64 offset, quint32 &value);
quint16 u16At(QByteArrayView data, qint64 offset);
qint16 s16At(QByteArrayView data, qint64 offset);
quint32 u32At(QByteArrayView data, qint64 offset);

// How many bytes of a file identifySfnt needs at most.
inline constexpr qint64 SfntHeadBytes = 1 << 20;

} // namespace gv
