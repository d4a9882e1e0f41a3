/*
 * Reads a font face's character map into a list of codes and glyphs, words the facts shown about
 * one character, and lays the list out as a grid of square cells. Building a CharacterGrid fixes
 * the drawing size, the cell side and the list; the later calls only read these. The free grid
 * functions do the arithmetic in 64 bits, and the members feed them the cell size and count.
 * Glyphs are rendered when first painted and kept for one device scale at a time. The grid refers
 * to its document, which must outlive it.
 */
#include "charactermap.h"

#include "platform/base/codepage.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <cmath>

namespace gv {

namespace {

// No face maps more characters than Unicode has; this bounds a broken map all the same.
constexpr size_t MaxCharacters = 0x110000;
// The pixel size of the characters in the grid, for an outline face.
constexpr int CellPixels = 28;
// A cell's glyph is kept for painting again; past this many the kept ones are let go.
constexpr size_t MaxKept = 6000;

// The width is a minimum with leading zeros: 0xE9 gives "U+00E9", 0x1F600 gives "U+1F600", and
// 0x10FFFF still gets its six digits.
QString hexCode(char32_t code)
{
    return QStringLiteral("U+%1")
        .arg(uint(code), code > 0xFFFF ? 5 : 4, 16, QLatin1Char('0'))
        .toUpper();
}

QString hexByte(uint byte)
{
    return QStringLiteral("0x") + QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0')).toUpper();
}

} // namespace

char32_t unicodeCharacter(char32_t code, CodeMode codes)
{
    if (codes == CodeMode::Ansi && code <= 0xFF) {
        const QString text = fromAnsi(QByteArray(1, char(code)));
        // A byte that decodes to nothing stands for its own number, so the caller gets a usable
        // code in every case.
        return text.isEmpty() ? code : text.at(0).unicode();
    }
    return code;
}

std::vector<MappedCharacter> mappedCharacters(FT_Face face, CodeMode codes)
{
    std::vector<MappedCharacter> characters;
    if (!face || !face->charmap)
        return characters;
    Q_UNUSED(codes); // the face's selected map is the one it is drawn through
    FT_UInt glyph = 0;
    FT_ULong code = FT_Get_First_Char(face, &glyph);
    FT_ULong previous = 0;
    // FreeType sets the glyph to 0 when the map has no further character, which is the normal end
    // of the walk.
    while (glyph != 0 && characters.size() < MaxCharacters) {
        // The first code may be 0, which is not above the starting value of previous; the test for
        // an empty list lets it through.
        if (!characters.empty() && code <= previous)
            break; // a map that goes backwards would never end
        // Codes beyond Unicode and glyph numbers the face does not have are left out, but the walk
        // goes on past them.
        if (code <= 0x10FFFF && glyph < FT_UInt(face->num_glyphs))
            characters.push_back({char32_t(code), glyph});
        previous = code;
        code = FT_Get_Next_Char(face, code, &glyph);
    }
    return characters;
}

QString unicodeName(char32_t character)
{
    if (character > 0x10FFFF)
        return QString();
    char buffer[128];
    // The name, else its corrected alias (Unicode names never change, mistakes included).
    for (const UCharNameChoice choice : {U_UNICODE_CHAR_NAME, U_CHAR_NAME_ALIAS}) {
        // Reset for each choice, because ICU functions return at once when they are handed an
        // error code that already holds a failure.
        UErrorCode error = U_ZERO_ERROR;
        const int32_t length =
            u_charName(UChar32(character), choice, buffer, sizeof buffer, &error);
        if (U_SUCCESS(error) && length > 0)
            return QString::fromLatin1(buffer, std::min<int32_t>(length, sizeof buffer));
    }
    return QString();
}

// Two numbers are in play: name and code point come from the decoded character, the byte text from
// the raw code of the map. For a symbol font's 0xF041 the code point is "U+F041", the name
// "(private use)" and the byte "byte 0x41, typed as 1252 A".
CharacterFacts describeCharacter(char32_t code, CodeMode codes)
{
    CharacterFacts facts;
    const char32_t character = unicodeCharacter(code, codes);
    facts.codePoint = hexCode(character);
    facts.name = unicodeName(character);
    if (facts.name.isEmpty()) {
        switch (u_charType(UChar32(character))) {
        case U_PRIVATE_USE_CHAR:
            facts.name = QStringLiteral("(private use)");
            break;
        case U_UNASSIGNED:
            facts.name = QStringLiteral("(not assigned in Unicode)");
            break;
        case U_CONTROL_CHAR:
            facts.name = QStringLiteral("(control character)");
            break;
        default:
            facts.name = QStringLiteral("(no name)");
        }
    }
    if (QChar::isPrint(character))
        facts.text = QString::fromUcs4(&character, 1);
    if (codes == CodeMode::Ansi && code <= 0xFF) {
        facts.byte = QStringLiteral("1252 byte ") + hexByte(uint(code));
        if (!facts.text.isEmpty())
            facts.byte += QStringLiteral(": ") + facts.text;
    } else if (codes == CodeMode::Symbol && code >= 0xF000 && code <= 0xF0FF) {
        // A symbol font is drawn from 1252 bytes as well; its map keeps them at U+F000 up.
        const QByteArray byte(1, char(code - 0xF000));
        facts.byte = QStringLiteral("byte ") + hexByte(uint(code - 0xF000));
        const QString ansi = fromAnsi(byte);
        if (!ansi.isEmpty() && ansi.at(0).isPrint())
            facts.byte += QStringLiteral(", typed as 1252 ") + ansi;
    }
    return facts;
}

// The document must hold at least one face, since std::clamp needs an upper bound that is not
// below its lower one.
CharacterGrid::CharacterGrid(const FontDocument &document, int face, int zoom)
    : m_document(document), m_face(std::clamp(face, 0, document.faceCount() - 1)),
      m_zoom(std::clamp(zoom, 1, 3))
{
    const FaceInfo &info = m_document.info(m_face);
    FT_Face ftFace = m_document.face(m_face);
    m_codes = info.codes;
    // Strike -1 marks a face drawn from outlines, and paint() and large() test for it. Such a face
    // has a fixed pixel size, so zoom is set back to 1; a bitmap face uses its first strike and
    // keeps the zoom.
    if (info.scalable || info.strikes.isEmpty()) {
        m_size = {CellPixels, -1};
        m_zoom = 1;
    } else {
        m_size = {0, info.strikes.first().index};
    }
    const LineMetrics metrics = measureText(ftFace, m_codes, m_size, QStringView());
    m_ascent = metrics.ascent * m_zoom;
    m_descent = metrics.descent * m_zoom;
    const qint64 height = std::max<qint64>(qint64(m_ascent) + m_descent, 8);
    // One and a half line heights plus 8, kept from 32 to MaxCellSide: a line of 32 pixels gives a
    // cell of 56, and one of 8 would give 20 and so gets 32.
    const int side = int(std::clamp<qint64>(height * 3 / 2 + 8, 32, MaxCellSide));
    m_cell = QSize(side, side);
    m_characters = mappedCharacters(ftFace, m_codes);
}

int gridColumns(int width, int cellWidth)
{
    // A view narrower than one cell still has one column, so that callers can divide by the
    // result.
    return std::max(1, width / std::max(cellWidth, 1));
}

int gridHeight(qint64 count, int columns, int cellHeight)
{
    const qint64 cols = std::max(columns, 1);
    // Rounds up to whole rows: 10 characters in 4 columns take (10 + 3) / 4 = 3 rows.
    const qint64 rows = (std::max<qint64>(count, 0) + cols - 1) / cols;
    return int(std::clamp<qint64>(rows * std::max(cellHeight, 0), 0, MaxGridExtent));
}

QRect gridCellRect(qint64 index, int columns, const QSize &cell)
{
    const qint64 cols = std::max(columns, 1);
    const qint64 at = std::max<qint64>(index, 0);
    const qint64 x = at % cols * cell.width();
    const qint64 y = at / cols * cell.height();
    // The topmost position from which a whole cell still ends within MaxGridExtent.
    const qint64 lastTop = std::max<qint64>(MaxGridExtent - cell.height(), 0);
    return QRect(QPoint(int(std::min<qint64>(x, MaxGridExtent)), int(std::min(y, lastTop))), cell);
}

qint64 gridIndexAt(const QPoint &point, int columns, const QSize &cell, qint64 count)
{
    if (point.x() < 0 || point.y() < 0 || cell.width() <= 0 || cell.height() <= 0)
        return -1;
    const qint64 cols = std::max(columns, 1);
    // The strip to the right of the last column belongs to no cell: with 3 columns of 50 pixels, x
    // = 160 gives column 3 and so -1. Without this test it would hit the first cell of the next
    // row.
    const qint64 column = point.x() / cell.width();
    if (column >= cols)
        return -1;
    const qint64 index = qint64(point.y() / cell.height()) * cols + column;
    return index < count ? index : -1;
}

int CharacterGrid::columns(int width) const
{
    return gridColumns(width, m_cell.width());
}

int CharacterGrid::height(int width) const
{
    return gridHeight(count(), columns(width), m_cell.height());
}

QRect CharacterGrid::cellRect(int index, int width) const
{
    return gridCellRect(index, columns(width), m_cell);
}

int CharacterGrid::indexAt(const QPoint &point, int width) const
{
    return int(gridIndexAt(point, columns(width), m_cell, count()));
}

const RenderedText &CharacterGrid::glyph(int index, double scale) const
{
    // The kept glyphs are all drawn for one scale, so a change of scale, as on moving to another
    // screen, empties the cache.
    if (scale != m_renderedScale) {
        m_rendered.clear();
        m_renderedScale = scale;
    }
    auto kept = m_rendered.find(index);
    if (kept == m_rendered.end()) {
        // Emptying the cache ends the references returned earlier, so a caller must be done with
        // one glyph before it asks for the next.
        if (m_rendered.size() >= MaxKept)
            m_rendered.clear();
        FaceSize size = m_size;
        size.scale = scale;
        kept = m_rendered
                   .emplace(index, renderGlyphs(m_document.face(m_face), size,
                                                {m_characters[size_t(index)].glyph}))
                   .first;
    }
    return kept->second;
}

void CharacterGrid::paint(QPainter &painter, const QRect &exposed, int width, int selected) const
{
    painter.fillRect(exposed, Qt::white);
    if (count() == 0)
        return;
    const int cols = columns(width);
    // Only rows that touch the exposed area are visited: with cells 56 high, an area from y = 100
    // to 299 covers rows 1 to 5.
    const int firstRow = std::max(0, exposed.top() / m_cell.height());
    const int lastRow = exposed.bottom() / m_cell.height();
    const double scale = deviceScale(painter);
    // A bitmap face's pixels are blocks of whole device pixels.
    const int factor = m_size.strike >= 0 ? bitmapFactor(scale, m_zoom) : 1;
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int column = 0; column < cols; ++column) {
            const qint64 index = qint64(row) * cols + column;
            // Indices rise from here on, so the first one past the end finishes the whole
            // painting, not just this row.
            if (index >= count())
                return;
            const QRect cell = cellRect(int(index), width);
            if (index == selected)
                painter.fillRect(cell, QColor(0xC8, 0xDC, 0xFF));
            painter.setPen(QColor(0xE0, 0xE0, 0xE0));
            painter.drawRect(cell.adjusted(0, 0, -1, -1));
            const RenderedText &text = glyph(int(index), scale);
            if (text.image.isNull())
                continue;
            // The rendered size is in device pixels and the cell in logical ones, hence the
            // division by scale: a glyph 20 wide at scale 2 takes 10, and starts 23 into a cell of
            // 56.
            const double advance = std::max(text.advance, text.image.width()) * factor / scale;
            const QPointF pen(cell.left() + std::trunc((cell.width() - advance) / 2),
                              cell.top() + (cell.height() - m_ascent - m_descent) / 2 + m_ascent);
            painter.save();
            // Keeps a glyph larger than its cell from running into the neighbours; restore() lifts
            // the clip again.
            painter.setClipRect(cell);
            drawDeviceText(painter, pen, text, factor);
            painter.restore();
        }
    }
}

QImage CharacterGrid::large(int index, int pixels, double scale) const
{
    // Drawn in device pixels: the image is pixels x scale across.
    pixels = std::max(pixels, 1);
    const int side = std::max(1, int(std::lround(pixels * (std::isfinite(scale) ? scale : 1.0))));
    // Taken from the rounded side rather than from scale, so that the image measures exactly
    // pixels across: 156 at scale 1.1 is 172 device pixels, a ratio of about 1.103.
    const double ratio = double(side) / pixels;
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::white);
    if (index >= 0 && index < count()) {
        FT_Face face = m_document.face(m_face);
        const bool bitmap = m_size.strike >= 0;
        // An outline face is drawn at the size itself, a bitmap face enlarged pixel for pixel.
        const FaceSize size = bitmap ? m_size : FaceSize{pixels * 2 / 3, -1, ratio};
        const RenderedText text = renderGlyphs(face, size, {m_characters[size_t(index)].glyph});
        if (!text.image.isNull()) {
            const LineMetrics metrics = measureText(face, m_codes, size, QStringView());
            const int lineHeight = std::max(metrics.ascent + metrics.descent, 1);
            // Whole steps only, filling up to two thirds of the image: a side of 156 leaves 104,
            // so a line of 16 is enlarged 6 times, and a line taller than 104 stays at 1.
            const int factor = bitmap ? std::max(1, side * 2 / 3 / lineHeight) : 1;
            const int advance = std::max(text.advance, text.image.width()) * factor;
            const QPoint pen((side - advance) / 2,
                             (side - lineHeight * factor) / 2 + metrics.ascent * factor);
            QPainter painter(&image);
            drawDeviceText(painter, pen, text, factor);
        }
    }
    // Set after the drawing, because a painter on an image with a ratio would scale the device
    // coordinates used above once more.
    image.setDevicePixelRatio(ratio);
    return image;
}

} // namespace gv
