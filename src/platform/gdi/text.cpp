#include "platform/gdi/text.h"

#include <QGlyphRun>
#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>

#include <algorithm>
#include <cmath>
#include <utility>

namespace gv {

namespace {

// How far synthetic italics lean: a quarter of a pixel to the right per pixel up.
constexpr double SyntheticSlant = 0.25;

// A glyph filled into an image of its own; offset is where the image's top-left corner
// goes relative to the glyph's origin. Glyphs too large to keep are filled each time.
struct GlyphImage
{
    QImage image;
    QPoint offset;
    bool tooLarge = false;
};

// Glyph images kept for the fonts the toolkit keeps none for, dropped when the toolkit
// reports a change of the font database.
struct GlyphImages
{
    bool watching = false;
    // Font key -> glyph -> image.
    QHash<QString, QHash<quint32, GlyphImage>> images;
    qsizetype bytes = 0;
};

GlyphImages &glyphImages()
{
    static GlyphImages kept;
    if (!kept.watching && qGuiApp) {
        QObject::connect(qGuiApp, &QGuiApplication::fontDatabaseChanged, qGuiApp, [] {
            GlyphImages &all = glyphImages();
            all.images.clear();
            all.bytes = 0;
        });
        kept.watching = true;
    }
    return kept;
}

// Qt's raster engine keeps glyph images only up to this pixel size and fills larger glyphs
// as paths at every drawing: a collection page of 72-point samples, redrawn at every
// keystroke, would spend its time there. TextOutA keeps such glyphs as images itself, and
// so it does for the scaled, slanted and emboldened glyphs the toolkit does not make.
constexpr int LargestToolkitCachedGlyph = 64;
constexpr int LargestKeptGlyphSide = 1024;
constexpr qsizetype KeptGlyphBudget = 32 * 1024 * 1024; // bytes

// The transformation from a glyph's outline at the font's pixel size to what is drawn:
// scaled across, and slanted about the baseline.
QTransform glyphTransform(const FontObject &font)
{
    return QTransform(font.xScale, 0, font.syntheticItalic ? -SyntheticSlant : 0, 1, 0, 0);
}

// Fills a glyph's outline, and again one pixel further right for each pixel of emboldening.
void fillGlyph(QPainter &painter, const QPainterPath &path, int emboldening)
{
    for (int dx = 0; dx <= emboldening; ++dx)
        painter.fillPath(path.translated(dx, 0), Qt::black);
}

const GlyphImage &glyphImage(const FontObject &font, quint32 glyph)
{
    GlyphImages &c = glyphImages();
    QHash<quint32, GlyphImage> &images = c.images[font.key];
    if (const auto it = images.constFind(glyph); it != images.cend())
        return it.value();

    const QPainterPath path = glyphTransform(font).map(font.rawFont().pathForGlyph(glyph));
    GlyphImage kept;
    const QRect bounds =
        path.boundingRect().toAlignedRect().adjusted(-1, -1, 1 + font.emboldening, 1);
    if (!path.isEmpty() && bounds.width() <= LargestKeptGlyphSide &&
        bounds.height() <= LargestKeptGlyphSide) {
        kept.image = QImage(bounds.size(), QImage::Format_ARGB32_Premultiplied);
        kept.image.fill(Qt::transparent);
        kept.offset = bounds.topLeft();
        QPainter painter(&kept.image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(-bounds.topLeft());
        fillGlyph(painter, path, font.emboldening);
    } else if (!path.isEmpty()) {
        kept.tooLarge = true;
    }
    if (c.bytes + kept.image.sizeInBytes() > KeptGlyphBudget) {
        c.images.clear();
        c.bytes = 0;
    }
    c.bytes += kept.image.sizeInBytes();
    return c.images[font.key].insert(glyph, std::move(kept)).value();
}

} // namespace

DrawingSurface::DrawingSurface(QSize pixels, QObject *parent) : QObject(parent)
{
    resize(pixels);
}

void DrawingSurface::resize(QSize pixels)
{
    QImage image(pixels.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    image.fill(Qt::white);
    if (!m_image.isNull()) {
        QPainter painter(&image);
        painter.drawImage(0, 0, m_image);
    }
    m_image = image;
    emit changed();
}

void DrawingSurface::clear()
{
    m_image.fill(Qt::white);
    emit changed();
}

HFONT SelectObject(DrawingSurface &surface, HFONT font)
{
    if (font != 0 && fontForHandle(font) == nullptr)
        return 0;
    const HFONT old = surface.m_font;
    surface.m_font = font;
    return old;
}

int SetTextCharacterExtra(DrawingSurface &surface, int extra)
{
    const int old = surface.m_charExtra;
    surface.m_charExtra = extra;
    return old;
}

bool TextOutA(DrawingSurface &surface, int x, int y, const char *text, int count)
{
    if (count < 0 || (count > 0 && text == nullptr))
        return false;
    if (count == 0)
        return true;
    const FontObject *selected = fontForHandle(surface.m_font);
    const FontObject &font = selected != nullptr ? *selected : defaultFontObject();
    const QRawFont &raw = font.rawFont();
    QImage &image = surface.m_image;

    // Only what can land on the surface is laid out and drawn: a glyph's ink may reach about
    // two cells beyond its origin (wide or slanted glyphs), nothing further.
    const double reach = 2.0 * (font.cellHeight() + font.pixelSize) * std::max(1.0, font.xScale) +
                         font.emboldening + 2.0;
    const double baseline = double(y) + font.ascent;
    const bool rowVisible =
        double(y) + font.cellHeight() > -reach && double(y) < image.height() + reach;
    const double extra = surface.m_charExtra;

    QPainter painter(&image);
    painter.setPen(Qt::black);
    // The toolkit's own glyph images serve plain glyphs of moderate size; the others are
    // kept as images here.
    const bool plain =
        font.xScale == 1.0 && !font.syntheticItalic && font.pixelSize <= LargestToolkitCachedGlyph;
    QList<quint32> runGlyphs;
    QList<QPointF> runPositions;
    QList<QPainterPath> pathsToFill;
    const auto draw = [&](qsizetype i, double pen) {
        const quint32 glyph = font.glyph(static_cast<unsigned char>(text[i]));
        if (plain) {
            runGlyphs.append(glyph);
            runPositions.append(QPointF(pen, baseline));
            return;
        }
        const GlyphImage &kept = glyphImage(font, glyph);
        if (kept.tooLarge) {
            pathsToFill.append(
                glyphTransform(font).map(raw.pathForGlyph(glyph)).translated(pen, baseline));
        } else if (!kept.image.isNull()) {
            painter.drawImage(QPointF(pen + kept.offset.x(), baseline + kept.offset.y()),
                              kept.image);
        }
    };
    if (!rowVisible || !raw.isValid())
        return true; // nothing of the line, its underline included, lands on the surface
    const double end = layOutLine(font, x, text, count, extra, -reach, image.width() + reach, draw);

    if (!runGlyphs.isEmpty()) {
        QGlyphRun run;
        run.setRawFont(raw);
        run.setGlyphIndexes(runGlyphs);
        run.setPositions(runPositions);
        for (int dx = 0; dx <= font.emboldening; ++dx)
            painter.drawGlyphRun(QPointF(dx, 0), run);
    }
    if (!pathsToFill.isEmpty()) {
        painter.setRenderHint(QPainter::Antialiasing);
        for (const QPainterPath &path : pathsToFill)
            fillGlyph(painter, path, font.emboldening);
    }

    const auto drawLine = [&](double top, double thickness) {
        const QRectF line = QRectF(x, top, end - x, thickness).intersected(QRectF(image.rect()));
        if (end > x && !line.isEmpty())
            painter.fillRect(line, Qt::black);
    };
    if (font.underline)
        drawLine(baseline + font.underlineTop, font.underlineThickness);
    if (font.strikeOut)
        drawLine(std::round(baseline - font.strikeoutTop), font.strikeoutThickness);
    painter.end();
    emit surface.changed();
    return true;
}

} // namespace gv
