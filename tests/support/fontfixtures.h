#pragma once

// Font files for tests, made from the installed fonts or from scratch: collections,
// damaged directories, files that only look like fonts.

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QPoint>
#include <QString>
#include <QtEndian>

#include <sys/stat.h>

namespace gv::fixtures {

inline const QString DejaVuSans = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
inline const QString DejaVuSerif =
    QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf");
// A Windows bitmap font from Debian's fonts-wine: Courier, several sizes.
inline const QString WineCourier = QStringLiteral("/usr/share/wine/fonts/coure.fon");

inline QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool writeAll(const QString &path, const QByteArray &data)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(data) == data.size();
}

inline quint32 u32(const QByteArray &d, qsizetype at)
{
    return qFromBigEndian<quint32>(d.constData() + at);
}
inline quint16 u16(const QByteArray &d, qsizetype at)
{
    return qFromBigEndian<quint16>(d.constData() + at);
}
inline void put32(QByteArray &d, qsizetype at, quint32 v)
{
    qToBigEndian<quint32>(v, d.data() + at);
}
inline void put16(QByteArray &d, qsizetype at, quint16 v)
{
    qToBigEndian<quint16>(v, d.data() + at);
}

// A TrueType collection of the given single fonts: each font's directory, then all tables,
// with the offsets rewritten (tables are not shared).
inline QByteArray makeCollection(const QList<QByteArray> &fonts)
{
    const qsizetype headerSize = 12 + 4 * fonts.size();
    qsizetype directoriesSize = 0;
    for (const QByteArray &font : fonts)
        directoriesSize += 12 + 16 * u16(font, 4);

    QByteArray out(headerSize + directoriesSize, '\0');
    out.replace(0, 4, "ttcf");
    put16(out, 4, 1);
    put32(out, 8, quint32(fonts.size()));
    qsizetype directory = headerSize;
    for (qsizetype f = 0; f < fonts.size(); ++f) {
        const QByteArray &font = fonts[f];
        put32(out, 12 + 4 * f, quint32(directory));
        const quint16 numTables = u16(font, 4);
        out.replace(directory, 12, font.first(12));
        for (int t = 0; t < numTables; ++t) {
            const qsizetype record = 12 + 16 * t;
            const quint32 offset = u32(font, record + 8);
            const quint32 length = u32(font, record + 12);
            while (out.size() % 4)
                out.append('\0');
            const qsizetype newOffset = out.size();
            out.append(font.mid(offset, length));
            out.replace(directory + record, 16, font.mid(record, 16));
            put32(out, directory + record + 8, quint32(newOffset));
        }
        directory += 12 + 16 * numTables;
    }
    return out;
}

// One record of a name table: its text's bytes as they are stored.
struct NameRecord
{
    quint16 platform = 3;
    quint16 encoding = 1;
    quint16 language = 0x0409;
    quint16 nameId = 1;
    QByteArray bytes;
};

// Text as Windows and Unicode name records store it: UTF-16, big-endian.
inline QByteArray utf16BigEndian(const QString &text)
{
    QByteArray bytes(text.size() * 2, '\0');
    for (qsizetype i = 0; i < text.size(); ++i)
        put16(bytes, 2 * i, text.at(i).unicode());
    return bytes;
}

// A Windows (Unicode) record, US English unless told.
inline NameRecord windowsName(quint16 nameId, const QString &text, quint16 language = 0x0409)
{
    return {3, 1, language, nameId, utf16BigEndian(text)};
}

// A name table (format 0) of the records.
inline QByteArray nameTable(const QList<NameRecord> &records)
{
    QByteArray table(6 + 12 * records.size(), '\0');
    put16(table, 2, quint16(records.size()));
    put16(table, 4, quint16(table.size()));
    QByteArray strings;
    for (qsizetype i = 0; i < records.size(); ++i) {
        const NameRecord &r = records[i];
        const qsizetype at = 6 + 12 * i;
        put16(table, at, r.platform);
        put16(table, at + 2, r.encoding);
        put16(table, at + 4, r.language);
        put16(table, at + 6, r.nameId);
        put16(table, at + 8, quint16(r.bytes.size()));
        put16(table, at + 10, quint16(strings.size()));
        strings += r.bytes;
    }
    return table + strings;
}

// A single font (not a collection) with the named table's content replaced: the new
// content goes at the end, and the table's record points there.
inline QByteArray withTable(QByteArray font, const char *tag, const QByteArray &table)
{
    const quint16 numTables = u16(font, 4);
    for (int t = 0; t < numTables; ++t) {
        const qsizetype record = 12 + 16 * t;
        if (font.mid(record, 4) != QByteArray(tag, 4))
            continue;
        while (font.size() % 4)
            font.append('\0');
        put32(font, record + 8, quint32(font.size()));
        put32(font, record + 12, quint32(table.size()));
        font += table;
        break;
    }
    return font;
}

// The font with one field of every table record replaced: field 8 is the offset, 12 the
// length.
inline QByteArray withEveryTableField(QByteArray font, int field, quint32 value)
{
    const quint16 numTables = u16(font, 4);
    for (int t = 0; t < numTables; ++t)
        put32(font, 12 + 16 * t + field, value);
    return font;
}

// A file with an OpenType (CFF) header and a table directory that holds together, but
// table contents that are zeros: what a content check by directory accepts.
inline QByteArray openTypeDirectoryOnly()
{
    const char *tags[] = {"CFF ", "OS/2", "cmap", "head", "hhea", "hmtx", "maxp", "name", "post"};
    const int numTables = 9;
    QByteArray out(12 + 16 * numTables, '\0');
    out.replace(0, 4, "OTTO");
    put16(out, 4, numTables);
    for (int t = 0; t < numTables; ++t) {
        const qsizetype record = 12 + 16 * t;
        out.replace(record, 4, tags[t]);
        put32(out, record + 8, quint32(out.size()));
        put32(out, record + 12, 64);
        out.append(QByteArray(64, '\0'));
    }
    return out;
}

// Deterministic bytes that are no font.
inline QByteArray randomBytes(qsizetype size, quint32 seed = 12345)
{
    QByteArray out(size, '\0');
    for (qsizetype i = 0; i < size; ++i) {
        seed = seed * 1664525u + 1013904223u;
        out[i] = char(seed >> 24);
    }
    return out;
}

inline bool makeFifo(const QString &path)
{
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

// A copy of a TrueType font (single, with "glyf", "loca", "head" and "maxp") in which one
// glyph is hostile and every other glyph is empty: contours squares whose corners reach
// extent font units on every side, as fuzzed or malicious files have them (FreeType moves
// the outline so that it begins at the glyph's left side bearing). The new tables
// go at the end of the file; FreeType does not check table checksums.
inline QByteArray withHostileGlyph(QByteArray font, quint32 glyph, int contours, int extent)
{
    const quint16 numTables = u16(font, 4);
    const auto record = [&](const char *tag) -> qsizetype {
        for (int t = 0; t < numTables; ++t) {
            if (font.mid(12 + 16 * t, 4) == tag)
                return 12 + 16 * t;
        }
        return -1;
    };
    const qsizetype glyfRecord = record("glyf");
    const qsizetype locaRecord = record("loca");
    const qsizetype headRecord = record("head");
    const qsizetype maxpRecord = record("maxp");
    if (glyfRecord < 0 || locaRecord < 0 || headRecord < 0 || maxpRecord < 0)
        return {};
    const quint32 maxpAt = u32(font, maxpRecord + 8);
    const quint32 numGlyphs = u16(font, maxpAt + 4);
    if (glyph >= numGlyphs)
        return {};

    // The glyph: contours of four points each, all on the curve, each a square a little
    // smaller than the one before, all turning the same way.
    QByteArray data;
    const auto add16 = [&](int v) { data.append(char((v >> 8) & 0xFF)).append(char(v & 0xFF)); };
    add16(contours);
    add16(-extent);
    add16(-extent);
    add16(extent);
    add16(extent);
    for (int c = 0; c < contours; ++c)
        add16(4 * c + 3);
    add16(0); // no instructions
    for (int p = 0; p < 4 * contours; ++p)
        data.append(char(0x01)); // on curve, two-byte x and y deltas
    QList<QPoint> points;
    for (int c = 0; c < contours; ++c) {
        const int e = extent - c % (extent / 2);
        points << QPoint(-e, -e) << QPoint(-e, e) << QPoint(e, e) << QPoint(e, -e);
    }
    QPoint last;
    for (const QPoint &p : points) {
        add16(p.x() - last.x());
        last.setX(p.x());
    }
    for (const QPoint &p : points) {
        add16(p.y() - last.y());
        last.setY(p.y());
    }
    while (data.size() % 4)
        data.append('\0');

    // Long offsets: every glyph before it empty at 0, every one after it empty at its end.
    QByteArray loca;
    for (quint32 g = 0; g <= numGlyphs; ++g) {
        const quint32 offset = g <= glyph ? 0 : quint32(data.size());
        loca.append(char(offset >> 24)).append(char(offset >> 16)).append(char(offset >> 8));
        loca.append(char(offset));
    }
    const auto append = [&](qsizetype rec, const QByteArray &table) {
        while (font.size() % 4)
            font.append('\0');
        put32(font, rec + 8, quint32(font.size()));
        put32(font, rec + 12, quint32(table.size()));
        font.append(table);
    };
    append(glyfRecord, data);
    append(locaRecord, loca);
    put16(font, u32(font, headRecord + 8) + 50, 1); // indexToLocFormat: long
    if (u32(font, maxpRecord + 12) >= 10) {
        put16(font, maxpAt + 6, 0xFFFF); // maxPoints
        put16(font, maxpAt + 8, 0xFFFF); // maxContours
    }
    return font;
}

} // namespace gv::fixtures
