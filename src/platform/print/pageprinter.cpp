#include "platform/print/pageprinter.h"

#include "platform/base/codepage.h"
#include "platform/base/twips.h"
#include "platform/gdi/shaping.h"
#include "platform/gdi/text.h"

#include <QFont>
#include <QGlyphRun>
#include <QHash>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>

#include <algorithm>
#include <cmath>

namespace gv {

PagePrinter::PagePrinter(QPagedPaintDevice &device) : m_device(device) {}

PagePrinter::~PagePrinter() = default;

Err PagePrinter::setScaleLeft(double twips)
{
    m_scaleLeft = twips;
    return Err::None;
}

Err PagePrinter::setScaleTop(double twips)
{
    m_scaleTop = twips;
    return Err::None;
}

Err PagePrinter::setCurrentX(double twips)
{
    m_currentX = twips;
    return Err::None;
}

Err PagePrinter::setCurrentY(double twips)
{
    m_currentY = twips;
    return Err::None;
}

Err PagePrinter::setFontName(const QString &name)
{
    m_fontName = name;
    return Err::None;
}

Err PagePrinter::setFontSize(double points)
{
    if (!std::isfinite(points))
        return Err::Overflow;
    m_fontSize = std::clamp(points, MinFontSize, MaxFontSize);
    return Err::None;
}

Err PagePrinter::setFontBold(bool on)
{
    m_bold = on;
    return Err::None;
}

Err PagePrinter::setFontUnderline(bool on)
{
    m_underline = on;
    return Err::None;
}

Err PagePrinter::setFontItalic(bool on)
{
    m_italic = on;
    return Err::None;
}

namespace {

// The request a printer font makes: its size is the em height, in device pixels.
LOGFONT printerRequest(const QString &name, double points, bool bold, bool underline, bool italic,
                       double dpi, double &scale)
{
    double pixels = std::max(1.0, points * dpi / 72.0);
    // Beyond the largest font the mapper makes, the painter scales what it draws.
    scale = std::max(1.0, pixels / MaxFontPixels);
    pixels /= scale;
    LOGFONT lf;
    lf.lfHeight = -static_cast<std::int32_t>(std::lround(pixels));
    lf.lfWeight = bold ? 700 : 400;
    lf.lfItalic = italic ? 1 : 0;
    lf.lfUnderline = underline ? 1 : 0;
    lf.lfCharSet = 1;
    const QByteArray face = ansiCodePage().encode(name);
    std::copy_n(face.constData(), ansiCodePage().wholeCharacters(face, lf.lfFaceName.size() - 1),
                lf.lfFaceName.begin());
    return lf;
}

// The toolkit's own font for exactly the face the mapper chose, when its font database names
// it: text drawn with it goes into a PDF as an embedded font. Invalid when the database's
// answer is another face; the glyphs are then drawn as outlines.
QRawFont embeddableFont(const FontObject &font)
{
    const LoadedFace &face = *font.face;
    if (!face.ft || face.face.instance() > 0)
        return {}; // a named instance: the toolkit's fonts cannot select it
    QFont request(face.qtFamily);
    request.setStyleName(face.styleName);
    request.setPixelSize(font.pixelSize);
    request.setKerning(false);
    request.setStyleStrategy(QFont::NoFontMerging);
    QRawFont raw = QRawFont::fromFont(request);
    const FtFace &exact = *face.ft;
    if (!raw.isValid() || raw.unitsPerEm() != exact.unitsPerEm() ||
        raw.fontTable("head") != exact.table("head") ||
        raw.fontTable("name") != exact.table("name"))
        return {};
    return raw;
}

// Whether the glyphs survive embedding. The toolkit writes an embedded font over again on an
// em of 2048 units in 16 bits, so an outline or advance reaching further than 16 ems from the
// origin (a face whose em is far smaller than its drawing: a unitsPerEm of 16 with outlines
// made for 1000) wraps around into nothing; such glyphs are drawn as outlines.
bool fitEmbedding(const QRawFont &raw, const QList<quint32> &glyphs, const QList<QPointF> &advances)
{
    const double limit = 16.0 * raw.pixelSize();
    for (qsizetype i = 0; i < glyphs.size(); ++i) {
        const QRectF box = raw.boundingRect(glyphs[i]);
        if (std::max({std::abs(box.left()), std::abs(box.right()), std::abs(box.top()),
                      std::abs(box.bottom()), std::abs(advances.value(i).x())}) >= limit)
            return false;
    }
    return true;
}

} // namespace

std::shared_ptr<const FontObject> PagePrinter::fontObject() const
{
    double scale = 1;
    return makeFontObject(printerRequest(m_fontName, m_fontSize, m_bold, m_underline, m_italic,
                                         m_device.logicalDpiY(), scale));
}

int PagePrinter::pageCount() const
{
    return m_begun ? m_page + 1 : 0;
}

Err PagePrinter::printLine(const QString &text)
{
    const double dpiX = m_device.logicalDpiX();
    const double dpiY = m_device.logicalDpiY();
    if (dpiX <= 0 || dpiY <= 0 || m_device.height() <= 0)
        return Err::PrinterError;

    double scale = 1;
    std::shared_ptr<const FontObject> font = makeFontObject(
        printerRequest(m_fontName, m_fontSize, m_bold, m_underline, m_italic, dpiY, scale));
    if (!font)
        return Err::PrinterError; // no font can be drawn at all
    const double height = (font->cellHeight() + font->externalLeading) * scale;

    double y = twipsToDevicePixels(m_currentY - m_scaleTop, dpiY);
    // A page that holds nothing yet takes the line wherever it falls, so a line taller than
    // the page cannot produce page after page.
    if (m_linesOnPage > 0 && y + height > m_device.height()) {
        ++m_page;
        m_linesOnPage = 0;
        m_currentY = 0;
        y = twipsToDevicePixels(m_currentY - m_scaleTop, dpiY);
    }
    const double x = twipsToDevicePixels(m_currentX - m_scaleLeft, dpiX);

    // Printed text goes through the 8-bit code page like every text the program draws, so
    // the page shows what the screen and a sample file hold.
    m_lines.push_back({m_page, QPointF(x, y + font->ascent * scale), std::move(font), scale,
                       ansiCodePage().encode(text)});
    m_begun = true;
    ++m_linesOnPage;
    m_currentX = 0;
    m_currentY += devicePixelsToTwips(height, dpiY);
    return Err::None;
}

Err PagePrinter::endDoc()
{
    if (!m_begun)
        return Err::None; // nothing printed: no document to hand over
    const Err result = paint();
    discard();
    return result;
}

Err PagePrinter::killDoc()
{
    discard();
    return Err::None;
}

void PagePrinter::discard()
{
    m_lines.clear();
    m_begun = false;
    m_page = 0;
    m_linesOnPage = 0;
    m_currentX = 0;
    m_currentY = 0;
}

Err PagePrinter::paint()
{
    if (const Err err = beginOutput(); err != Err::None)
        return err;

    QPainter painter;
    bool painted = painter.begin(&m_device);
    if (painted) {
        painter.setPen(Qt::black);
        QHash<QString, QRawFont> embeddable;
        const double pageWidth = m_device.width();
        int page = 0;
        for (const Line &line : m_lines) {
            while (painted && page < line.page) {
                painted = m_device.newPage();
                ++page;
            }
            if (!painted)
                break;
            if (line.text.isEmpty())
                continue;
            const FontObject &font = *line.font;
            auto known = embeddable.constFind(font.key);
            if (known == embeddable.cend())
                known = embeddable.insert(font.key, embeddableFont(font));
            const QRawFont &raw = known.value();

            // The line is laid out in the font's pixels from its own origin; only the glyphs
            // that can land on the page are placed.
            painter.save();
            painter.translate(line.baseline);
            painter.scale(line.scale, line.scale);
            if (font.syntheticItalic)
                painter.shear(-0.25, 0);
            const double reach = 2.0 * (font.cellHeight() + font.pixelSize) + font.emboldening;
            const double right = (pageWidth - line.baseline.x()) / line.scale + reach;
            QList<quint32> glyphs;
            QList<QPointF> positions;
            // Arabic, Hebrew and Thai are shaped and put in reading order, as on the screen.
            const CodePage &page = ansiCodePage();
            const QString decoded = shapesText(page) ? page.decode(line.text) : QString();
            double end = 0;
            if (needsShaping(decoded)) {
                std::vector<PlacedGlyph> placed;
                end = shapeLine(font, decoded, line.text, 0, 0, placed);
                for (const PlacedGlyph &g : placed) {
                    if (g.x >= -reach && g.x <= right) {
                        glyphs.append(g.glyph);
                        positions.append(QPointF(g.x, -g.rise));
                    }
                }
            } else {
                end = layOutLine(font, page, 0, line.text.constData(), line.text.size(), 0, -reach,
                                 right, [&](quint32 code, double pen) {
                                     glyphs.append(font.glyph(code));
                                     positions.append(QPointF(pen, 0));
                                 });
            }
            const bool embed =
                raw.isValid() && fitEmbedding(raw, glyphs, raw.advancesForGlyphIndexes(glyphs));
            if (!glyphs.isEmpty() && !embed) {
                // A face the toolkit cannot name exactly (a named instance, a face it does
                // not list), or glyphs that do not survive embedding: their outlines, from
                // FreeType.
                QPainterPath outlines;
                for (qsizetype g = 0; g < glyphs.size(); ++g)
                    outlines.addPath(font.outline(glyphs[g]).translated(positions[g]));
                painter.fillPath(outlines, Qt::black);
                if (font.emboldening > 0) {
                    painter.fillPath(outlines.translated(font.emboldening / 2.0, 0), Qt::black);
                    painter.fillPath(outlines.translated(font.emboldening, 0), Qt::black);
                }
            } else if (!glyphs.isEmpty()) {
                QGlyphRun run;
                run.setRawFont(raw);
                run.setGlyphIndexes(glyphs);
                run.setPositions(positions);
                painter.drawGlyphRun(QPointF(0, 0), run);
                // Synthetic bold: the outlines again, up to the emboldening further right. As
                // outlines, so that the document's text is there once.
                if (font.emboldening > 0) {
                    QPainterPath outlines;
                    for (qsizetype g = 0; g < glyphs.size(); ++g)
                        outlines.addPath(font.outline(glyphs[g]).translated(positions[g]));
                    painter.fillPath(outlines.translated(font.emboldening / 2.0, 0), Qt::black);
                    painter.fillPath(outlines.translated(font.emboldening, 0), Qt::black);
                }
            }
            if (font.underline) {
                const double width = std::min(end, right);
                painter.fillRect(QRectF(0, font.underlineTop, width, font.underlineThickness),
                                 Qt::black);
            }
            painter.restore();
        }
        painted = painter.end() && painted;
    }
    return finishOutput(painted);
}

} // namespace gv
