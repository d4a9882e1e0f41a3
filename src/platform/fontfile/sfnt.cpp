/*
 * Decides from a file's first bytes whether it is a usable font and of which kind. identifySfnt()
 * reads the leading tag, then has saneFontDirectory() check one directory, or for a collection the
 * directory of each font listed. Field reads go through readU16() and readU32(), which check the
 * offset against the data, so a bad offset makes a read fail instead of leaving the buffer.
 */
#include "platform/fontfile/sfnt.h"

namespace gv {

namespace {

// Packs the letters in the order readU32() reads them: "head" is 0x68656164. The casts to quint8
// stop a negative char from spreading its sign bits.
constexpr quint32 tag(char a, char b, char c, char d)
{
    return (quint32(quint8(a)) << 24) | (quint32(quint8(b)) << 16) | (quint32(quint8(c)) << 8) |
           quint32(quint8(d));
}

constexpr quint32 TagTrueType = 0x00010000;
constexpr quint32 TagOtto = tag('O', 'T', 'T', 'O');
constexpr quint32 TagTrue = tag('t', 'r', 'u', 'e');
constexpr quint32 TagCollection = tag('t', 't', 'c', 'f');
constexpr quint32 TagHead = tag('h', 'e', 'a', 'd');
constexpr quint32 TagBhed = tag('b', 'h', 'e', 'd');

// Real fonts have a few dozen tables; the format's own limit is 65535.
constexpr quint32 MaxTables = 1024;
// Together with MaxTables this bounds the work on one file to 4096 * 1024 table records.
constexpr quint32 MaxCollectionFonts = 4096;

// One font's offset table and table directory, starting at offset.
bool saneFontDirectory(QByteArrayView head, qint64 fileSize, qint64 offset)
{
    quint32 version = 0;
    quint32 numTables = 0;
    if (!readU32(head, offset, version) || !readU16(head, offset + 4, numTables))
        return false;
    if (version != TagTrueType && version != TagOtto && version != TagTrue)
        return false;
    if (numTables == 0 || numTables > MaxTables)
        return false;
    // A header of 12 bytes, then 16 for each table: 20 tables at offset 0 end at 12 + 320 = 332.
    const qint64 directoryEnd = offset + 12 + qint64(numTables) * 16;
    if (directoryEnd > fileSize || directoryEnd > head.size())
        return false;
    bool hasHead = false;
    for (quint32 i = 0; i < numTables; ++i) {
        const qint64 record = offset + 12 + qint64(i) * 16;
        quint32 tableTag = 0;
        quint32 tableOffset = 0;
        quint32 tableLength = 0;
        // The results need no check: directoryEnd lies within head, so each record does too.
        readU32(head, record, tableTag);
        readU32(head, record + 8, tableOffset);
        readU32(head, record + 12, tableLength);
        // 64-bit sums: offset + length cannot wrap.
        if (qint64(tableOffset) + qint64(tableLength) > fileSize)
            return false;
        if (tableTag == TagHead || tableTag == TagBhed)
            hasHead = true;
    }
    return hasHead;
}

} // namespace

bool readU32(QByteArrayView data, qint64 offset, quint32 &value)
{
    // Subtracting from the size instead of adding to the offset avoids overflow. With fewer than 4
    // bytes the limit is negative and no offset passes. On failure value keeps what it had.
    if (offset < 0 || offset > data.size() - 4)
        return false;
    const auto b = [&](qint64 k) { return quint32(quint8(data[qsizetype(offset + k)])); };
    value = (b(0) << 24) | (b(1) << 16) | (b(2) << 8) | b(3);
    return true;
}

bool readU16(QByteArrayView data, qint64 offset, quint32 &value)
{
    if (offset < 0 || offset > data.size() - 2)
        return false;
    value = (quint32(quint8(data[qsizetype(offset)])) << 8) | quint8(data[qsizetype(offset + 1)]);
    return true;
}

// A stored 0 and a field outside the data look alike here; use readU16() where that matters.
quint16 u16At(QByteArrayView data, qint64 offset)
{
    quint32 value = 0;
    return readU16(data, offset, value) ? quint16(value) : 0;
}

qint16 s16At(QByteArrayView data, qint64 offset)
{
    // The same 16 bits read as signed: 0xFFFE gives -2.
    return qint16(u16At(data, offset));
}

quint32 u32At(QByteArrayView data, qint64 offset)
{
    quint32 value = 0;
    return readU32(data, offset, value) ? value : 0;
}

SfntKind identifySfnt(QByteArrayView head, qint64 fileSize)
{
    // A size below what head already holds is raised, so that tables within those bytes are not
    // refused.
    if (fileSize < head.size())
        fileSize = head.size();
    quint32 version = 0;
    if (!readU32(head, 0, version))
        return SfntKind::None;

    if (version == TagCollection) {
        quint32 major = 0;
        quint32 numFonts = 0;
        if (!readU16(head, 4, major) || !readU32(head, 8, numFonts))
            return SfntKind::None;
        if ((major != 1 && major != 2) || numFonts == 0 || numFonts > MaxCollectionFonts)
            return SfntKind::None;
        for (quint32 i = 0; i < numFonts; ++i) {
            quint32 fontOffset = 0;
            if (!readU32(head, 12 + qint64(i) * 4, fontOffset))
                return SfntKind::None;
            // Offsets count from the start of the file. One bad font refuses the whole collection.
            if (!saneFontDirectory(head, fileSize, fontOffset))
                return SfntKind::None;
        }
        return SfntKind::Collection;
    }

    if (!saneFontDirectory(head, fileSize, 0))
        return SfntKind::None;
    switch (version) {
    case TagOtto:
        return SfntKind::OpenTypeCff;
    case TagTrue:
        return SfntKind::AppleTrueType;
    // Only 0x00010000 gets here, as saneFontDirectory() lets no other version through.
    default:
        return SfntKind::TrueType;
    }
}

} // namespace gv
