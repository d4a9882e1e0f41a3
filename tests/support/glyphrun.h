#pragma once

// The toolkit's own drawing of a font's glyphs, that tests compare the program's drawing with.

#include <QImage>
#include <QList>
#include <QPainter>
#include <QPointF>
#include <QRawFont>
#include <QString>
#include <QtGui/QGlyphRun>

#include <cmath>

namespace gv::test {

// The pen positions of glyphs set one after the other from origin, each advance rounded to
// whole pixels and extra pixels added after every glyph.
inline QList<QPointF> wholePixelPens(const QRawFont &raw, const QList<quint32> &glyphs,
                                     QPointF origin, int extra = 0)
{
    QList<QPointF> positions;
    double pen = origin.x();
    for (const QPointF &advance : raw.advancesForGlyphIndexes(glyphs)) {
        positions.append(QPointF(pen, origin.y()));
        pen += double(std::lround(advance.x()) + extra);
    }
    return positions;
}

// Draws the glyphs in black, each with its origin at its position.
inline void drawGlyphs(QPainter &painter, const QRawFont &raw, const QList<quint32> &glyphs,
                       const QList<QPointF> &positions)
{
    QGlyphRun run;
    run.setRawFont(raw);
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
    painter.setPen(Qt::black);
    painter.drawGlyphRun(QPointF(0, 0), run);
}

// The text's glyphs on white, one after the other on whole-pixel advances from origin.
inline QImage glyphsOnWhite(QSize size, const QRawFont &raw, QPointF origin, const QString &text)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    const QList<quint32> glyphs = raw.glyphIndexesForString(text);
    QPainter painter(&image);
    drawGlyphs(painter, raw, glyphs, wholePixelPens(raw, glyphs, origin));
    return image;
}

} // namespace gv::test
