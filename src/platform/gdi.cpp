#include "gdi.h"

#include "codepage.h"

#include <QFont>
#include <QFontInfo>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <utility>
#include <vector>

namespace gv {

struct SizedFace
{
    QRawFont raw;
    // Glyph of each byte of the code page and its advance in pixels as the face gives it;
    // a glyph of -1 is not looked up yet.
    std::array<qint64, 256> glyphs;
    std::array<double, 256> advances{};

    SizedFace() { glyphs.fill(-1); }

    void lookUp(unsigned char byte)
    {
        const QChar c = fromAnsi(QByteArrayView(reinterpret_cast<const char *>(&byte), 1))[0];
        quint32 glyph = 0;
        int found = 1;
        if (!raw.glyphIndexesForChars(&c, 1, &glyph, &found) || found != 1)
            glyph = 0;
        QPointF advance;
        raw.advancesForGlyphIndexes(&glyph, &advance, 1);
        glyphs[byte] = glyph;
        advances[byte] = advance.x();
    }
};

namespace {

// Bytes of the face name the record can hold before its terminating 0.
constexpr int FaceNameBytes = 31;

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

// Everything that is derived from the installed fonts, built on first use and dropped
// when the toolkit reports a change of the font database.
struct FontCaches
{
    bool watching = false;
    int defaultPixelSize = 0;
    // Faces at a size: face file and index, and pixel size -> raw font and glyph table.
    QHash<QString, std::shared_ptr<SizedFace>> sized;
    // Glyphs the toolkit does not keep for us: font key -> glyph -> image.
    QHash<QString, QHash<quint32, GlyphImage>> glyphImages;
    qsizetype glyphImageBytes = 0;
    std::shared_ptr<const FontObject> defaultFont;
};

FontCaches &caches()
{
    static FontCaches c;
    if (!c.watching && qGuiApp) {
        QObject::connect(qGuiApp, &QGuiApplication::fontDatabaseChanged, qGuiApp, [] {
            FontCaches &all = caches();
            all.sized.clear();
            all.glyphImages.clear();
            all.glyphImageBytes = 0;
            all.defaultFont.reset();
        });
        c.watching = true;
    }
    return c;
}

int defaultPixelSize()
{
    FontCaches &c = caches();
    if (c.defaultPixelSize == 0)
        c.defaultPixelSize = std::max(1, QFontInfo(QFont()).pixelSize());
    return c.defaultPixelSize;
}

std::shared_ptr<SizedFace> sizedFace(const LoadedFace &face, int pixelSize)
{
    FontCaches &c = caches();
    const QString key = face.face.file + u'\n' + QString::number(face.face.index) + u'\n' +
                        QString::number(pixelSize);
    if (const auto it = c.sized.constFind(key); it != c.sized.cend())
        return it.value();
    auto sized = std::make_shared<SizedFace>();
    sized->raw = face.raw;
    sized->raw.setPixelSize(pixelSize);
    c.sized.insert(key, sized);
    return sized;
}

// Whole pixels from font units at a pixel size, rounded as the cell metrics are.
int toPixels(int units, int pixelSize, int unitsPerEm)
{
    return static_cast<int>(std::lround(double(units) * pixelSize / unitsPerEm));
}

std::shared_ptr<FontObject> makeFont(const LOGFONT &logFont)
{
    const std::int64_t height = logFont.lfHeight;
    const std::int64_t width = logFont.lfWidth;
    if (std::abs(height) > MaxFontPixels || std::abs(width) > MaxFontPixels)
        return nullptr;

    const char *bytes = logFont.lfFaceName.data();
    const auto length =
        static_cast<qsizetype>(std::find(bytes, bytes + FaceNameBytes, '\0') - bytes);
    const QString name = fromAnsi(QByteArrayView(bytes, length));
    const int weight = logFont.lfWeight == 0 ? 400 : logFont.lfWeight;
    const bool italic = logFont.lfItalic != 0;
    std::optional<FontChoice> choice = fontmapper::choose(
        fontmapper::resolveFamily(name, length == FaceNameBytes), weight, italic);
    if (!choice) // a family none of whose files loads: the default face stands in
        choice = fontmapper::choose(fontmapper::resolveFamily(QString(), false), weight, italic);
    if (!choice)
        return nullptr;

    auto font = std::make_shared<FontObject>();
    font->face = choice->face;
    const FaceMetrics &m = font->face->metrics;
    int pixelSize = defaultPixelSize();
    if (height > 0)
        pixelSize = static_cast<int>(std::lround(double(height) * m.unitsPerEm / m.cellUnits()));
    else if (height < 0)
        pixelSize = static_cast<int>(-height);
    pixelSize = std::clamp(pixelSize, 1, 4 * MaxFontPixels);
    font->pixelSize = pixelSize;
    font->sized = sizedFace(*font->face, pixelSize);
    font->syntheticBold = choice->syntheticBold;
    font->syntheticItalic = choice->syntheticItalic;
    font->underline = logFont.lfUnderline != 0;
    font->strikeOut = logFont.lfStrikeOut != 0;
    font->ascent = toPixels(m.winAscent, pixelSize, m.unitsPerEm);
    font->descent = toPixels(m.winDescent, pixelSize, m.unitsPerEm);
    font->externalLeading = toPixels(m.externalLeading, pixelSize, m.unitsPerEm);
    if (font->syntheticBold)
        font->emboldening = std::max(1, static_cast<int>(std::lround(pixelSize / 24.0)));
    const double scale = double(pixelSize) / m.unitsPerEm;
    font->underlineThickness = std::max(1.0, std::round(m.underlineThickness * scale));
    font->underlineTop = std::max(1.0, std::round(-m.underlinePosition * scale));
    font->strikeoutThickness = std::max(1.0, std::round(m.strikeoutSize * scale));
    font->strikeoutTop = m.strikeoutPosition * scale;

    if (width != 0) {
        double natural = m.avgCharWidth * scale;
        if (natural <= 0)
            natural = font->sized->raw.averageCharWidth();
        if (natural > 0)
            font->xScale = static_cast<double>(std::abs(width)) / natural;
    }
    font->key = QStringLiteral("%1\n%2\n%3\n%4\n%5\n%6")
                    .arg(font->face->face.file)
                    .arg(font->face->face.index)
                    .arg(pixelSize)
                    .arg(font->xScale, 0, 'g', 17)
                    .arg(font->syntheticItalic ? 1 : 0)
                    .arg(font->emboldening);
    return font;
}

struct FontTable
{
    std::unordered_map<HFONT, std::shared_ptr<const FontObject>> fonts;
    HFONT next = 1;
};

FontTable &fontTable()
{
    static FontTable table;
    return table;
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
    FontCaches &c = caches();
    QHash<quint32, GlyphImage> &images = c.glyphImages[font.key];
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
    if (c.glyphImageBytes + kept.image.sizeInBytes() > KeptGlyphBudget) {
        c.glyphImages.clear();
        c.glyphImageBytes = 0;
    }
    c.glyphImageBytes += kept.image.sizeInBytes();
    return c.glyphImages[font.key].insert(glyph, std::move(kept)).value();
}

} // namespace

const QRawFont &FontObject::rawFont() const
{
    return sized->raw;
}

quint32 FontObject::glyph(unsigned char byte) const
{
    if (sized->glyphs[byte] < 0)
        sized->lookUp(byte);
    return static_cast<quint32>(sized->glyphs[byte]);
}

int FontObject::measure(unsigned char byte) const
{
    if (sized->glyphs[byte] < 0)
        sized->lookUp(byte);
    const int advance = static_cast<int>(std::lround(sized->advances[byte] * xScale)) + emboldening;
    m_advances[byte] = std::max(0, advance);
    return m_advances[byte];
}

std::shared_ptr<const FontObject> makeFontObject(const LOGFONT &logFont)
{
    return makeFont(logFont);
}

HFONT CreateFontIndirectA(const LOGFONT &logFont)
{
    std::shared_ptr<const FontObject> font = makeFont(logFont);
    if (!font)
        return 0;
    FontTable &table = fontTable();
    // Handles are not reused until the counter wraps, so a stale handle kept somewhere
    // does not silently name a newer font.
    while (table.next == 0 || table.fonts.count(table.next) != 0)
        ++table.next;
    const HFONT handle = table.next++;
    table.fonts.emplace(handle, std::move(font));
    return handle;
}

bool DeleteObject(HFONT font)
{
    return fontTable().fonts.erase(font) != 0;
}

int liveFontCount()
{
    return static_cast<int>(fontTable().fonts.size());
}

const FontObject *fontForHandle(HFONT font)
{
    FontTable &table = fontTable();
    const auto it = table.fonts.find(font);
    return it == table.fonts.end() ? nullptr : it->second.get();
}

const FontObject &defaultFontObject()
{
    FontCaches &c = caches();
    if (!c.defaultFont)
        c.defaultFont = makeFont(LOGFONT{});
    if (!c.defaultFont) {
        // No font can be drawn at all: a font without glyphs keeps drawing harmless.
        static const FontObject none = [] {
            FontObject f;
            auto face = std::make_shared<LoadedFace>();
            f.face = face;
            f.sized = std::make_shared<SizedFace>();
            f.pixelSize = 1;
            return f;
        }();
        return none;
    }
    return *c.defaultFont;
}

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
