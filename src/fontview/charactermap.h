#pragma once

#include "fontfile.h"
#include "glyphtext.h"

#include <QPainter>
#include <QRect>
#include <QString>

#include <unordered_map>
#include <vector>

namespace gv {

// A character a face maps to a glyph. code is as the face's map has it: a Unicode code
// point, a 1252 byte for a face without a Unicode map, U+F000 + byte for a symbol font.
struct MappedCharacter
{
    char32_t code = 0;
    FT_UInt glyph = 0;
};

// Every character the face maps to a glyph, in the order of their codes.
std::vector<MappedCharacter> mappedCharacters(FT_Face face, CodeMode codes);

// The Unicode character a code of the face's map stands for: a 1252 byte is decoded, other
// codes are their own.
char32_t unicodeCharacter(char32_t code, CodeMode codes);

// The character's Unicode name ("LATIN SMALL LETTER E WITH ACUTE"), or an empty text for a
// code point that has none (private use, unassigned, most control characters).
QString unicodeName(char32_t character);

// What the character map says of a selected character.
struct CharacterFacts
{
    QString codePoint; // "U+00E9"
    QString name;      // the Unicode name, or a word on why there is none
    QString text;      // the character itself, for showing as text
    QString byte;      // faces without a Unicode map: "1252 byte 0xE9: é"; else empty
};
CharacterFacts describeCharacter(char32_t code, CodeMode codes);

// The grid's arithmetic, in 64 bits: a face may map a million characters and a bitmap
// face's cell at 3x is hundreds of pixels tall, so rows x cell height outgrows an int. The
// grid ends at MaxGridExtent pixels (a scroll bar's range is an int); cells that would lie
// further down are put on its last row.
inline constexpr int MaxGridExtent = 1 << 30;
inline constexpr int MaxCellSide = 8192;
int gridColumns(int width, int cellWidth);
int gridHeight(qint64 count, int columns, int cellHeight);
QRect gridCellRect(qint64 index, int columns, const QSize &cell);
// The index of the cell at a point, or -1.
qint64 gridIndexAt(const QPoint &point, int columns, const QSize &cell, qint64 count);

// The grid of a face's characters: one cell each, in rows as wide as the view. Only the
// cells that are painted are rendered, and those are kept, so a face with tens of
// thousands of characters scrolls as smoothly as one with a hundred. Positions are in
// the grid's own coordinates (0, 0 at the top-left of the first cell).
class CharacterGrid
{
public:
    // zoom (1 to 3) enlarges a bitmap face, pixel for pixel.
    CharacterGrid(const FontDocument &document, int face, int zoom);

    int count() const { return int(m_characters.size()); }
    const MappedCharacter &at(int index) const { return m_characters[size_t(index)]; }
    const std::vector<MappedCharacter> &characters() const { return m_characters; }
    CodeMode codes() const { return m_codes; }
    QSize cellSize() const { return m_cell; }
    int columns(int width) const;
    int height(int width) const;
    QRect cellRect(int index, int width) const;
    // The cell at a point, or -1.
    int indexAt(const QPoint &point, int width) const;
    // Paints the cells within exposed, the selected one highlighted, the glyphs in the
    // device pixels of the painter's device.
    void paint(QPainter &painter, const QRect &exposed, int width, int selected) const;
    // The character drawn large, on white, for showing beside the grid: pixels wide and
    // high, in pixels x scale device pixels (the image's device pixel ratio).
    QImage large(int index, int pixels, double scale = 1.0) const;

private:
    const RenderedText &glyph(int index, double scale) const;

    const FontDocument &m_document;
    int m_face = 0;
    CodeMode m_codes = CodeMode::Unicode;
    int m_zoom = 1;
    FaceSize m_size;
    int m_ascent = 0;
    int m_descent = 0;
    QSize m_cell;
    std::vector<MappedCharacter> m_characters;
    mutable std::unordered_map<int, RenderedText> m_rendered;
    mutable double m_renderedScale = 1.0; // the device pixels per pixel they were drawn at
};

} // namespace gv
