#include "gdi.h"

#include "codepage.h"
#include "fontlist.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QFontMetricsF>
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

namespace {

// Bytes of the face name the record can hold before its terminating 0.
constexpr int FaceNameBytes = 31;

// What a font's metrics depend on besides its pixel size and stretch.
struct FaceKey
{
    QString family; // resolved installed family, the name as given, or empty for the default
    int weight = 400;
    bool italic = false;
    int size = 0; // a cell height or pixel size, depending on the table

    friend bool operator==(const FaceKey &, const FaceKey &) = default;
};

size_t qHash(const FaceKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.family, key.weight, key.italic, key.size);
}

// A glyph filled into an image of its own; offset is where the image's top-left corner
// goes relative to the whole pixel the glyph's origin falls in. Glyphs too large to keep
// are filled by the painter each time.
struct GlyphImage
{
    QImage image;
    QPoint offset;
    bool tooLarge = false;
};

// Everything that is derived from the installed fonts, built on first use and dropped
// when the toolkit reports a change of the font database. Creating a font then costs a
// few hash look-ups instead of a metrics probe per size.
struct FontCaches
{
    bool built = false;
    QHash<QString, QString> familyByFoldedName;         // case-folded name -> family
    std::vector<std::pair<QByteArray, QString>> byAnsi; // list-box order, with 1252 bytes
    int defaultPixelSize = 12;
    QHash<FaceKey, double> cellPerPixel;  // size unused: cell height / em at a probe size
    QHash<FaceKey, int> pixelSizeForCell; // size = requested cell height
    QHash<FaceKey, double> averageWidth;  // size = pixel size, natural width
    // Large glyphs filled once: font key -> (glyph, sub-pixel phase) -> image.
    QHash<QString, QHash<quint64, GlyphImage>> largeGlyphs;
    qsizetype largeGlyphBytes = 0;
};

FontCaches &caches()
{
    static FontCaches c;
    return c;
}

void buildCaches(FontCaches &c)
{
    static bool watching = false;
    if (!watching && qGuiApp) {
        QObject::connect(qGuiApp, &QGuiApplication::fontDatabaseChanged, qGuiApp,
                         [] { caches() = FontCaches{}; });
        watching = true;
    }
    QStringList families = displayFontFamilies();
    sortLikeListBox(families);
    c.familyByFoldedName.reserve(families.size());
    c.byAnsi.reserve(families.size());
    for (const QString &family : families) {
        c.familyByFoldedName.insert(family.toCaseFolded(), family);
        c.byAnsi.emplace_back(toAnsi(family), family);
    }
    c.defaultPixelSize = std::max(1, QFontInfo(QFont()).pixelSize());
    c.built = true;
}

FontCaches &readyCaches()
{
    FontCaches &c = caches();
    if (!c.built)
        buildCaches(c);
    return c;
}

// The family the face name stands for, or the name itself for fontconfig to substitute;
// empty for the platform's default face.
QString resolveFamily(const LOGFONT &logFont)
{
    const char *bytes = logFont.lfFaceName.data();
    const auto length =
        static_cast<qsizetype>(std::find(bytes, bytes + FaceNameBytes, '\0') - bytes);
    if (length == 0)
        return {};
    const QByteArrayView name(bytes, length);
    const QString text = fromAnsi(name);
    FontCaches &c = readyCaches();
    if (const auto it = c.familyByFoldedName.constFind(text.toCaseFolded());
        it != c.familyByFoldedName.cend())
        return it.value();
    // A name that fills the record may have been cut from a longer family name.
    if (length == FaceNameBytes) {
        for (const auto &[ansi, family] : c.byAnsi) {
            if (ansi.startsWith(name))
                return family;
        }
    }
    return text;
}

QFont baseFont(const FaceKey &key)
{
    QFont font;
    if (!key.family.isEmpty())
        font.setFamily(key.family);
    else
        font.setStyleHint(QFont::SansSerif);
    font.setWeight(static_cast<QFont::Weight>(key.weight));
    font.setItalic(key.italic);
    font.setKerning(false);
    return font;
}

int cellHeightAt(QFont font, int pixelSize)
{
    font.setPixelSize(pixelSize);
    return QFontMetrics(font).height();
}

// The whole pixel size whose cell height (ascent + descent) is closest to the request;
// among equally close sizes the one nearest the proportional estimate.
int pixelSizeForCellHeight(const FaceKey &face, const QFont &font, int cell)
{
    FontCaches &c = readyCaches();
    FaceKey key = face;
    key.size = cell;
    if (const auto it = c.pixelSizeForCell.constFind(key); it != c.pixelSizeForCell.cend())
        return it.value();

    FaceKey probeKey = face;
    probeKey.size = 0;
    auto ratioIt = c.cellPerPixel.constFind(probeKey);
    if (ratioIt == c.cellPerPixel.cend()) {
        constexpr int ProbePixels = 512;
        const int probe = cellHeightAt(font, ProbePixels);
        ratioIt = c.cellPerPixel.insert(probeKey, probe > 0 ? double(probe) / ProbePixels : 1.0);
    }
    const double estimate = cell / ratioIt.value();
    constexpr int LargestPixelSize = 4 * MaxFontPixels;

    QHash<int, int> heights;
    const auto heightAt = [&](int size) {
        auto it = heights.constFind(size);
        if (it == heights.cend())
            it = heights.insert(size, cellHeightAt(font, size));
        return it.value();
    };
    const auto better = [&](int a, int b) {
        const int da = std::abs(heightAt(a) - cell);
        const int db = std::abs(heightAt(b) - cell);
        if (da != db)
            return da < db;
        return std::abs(a - estimate) < std::abs(b - estimate);
    };
    int low = std::clamp(static_cast<int>(std::floor(estimate)) - 1, 1, LargestPixelSize);
    int high = std::clamp(static_cast<int>(std::ceil(estimate)) + 1, 1, LargestPixelSize);
    int best = low;
    for (int size = low + 1; size <= high; ++size) {
        if (better(size, best))
            best = size;
    }
    // Hinting rounds ascent and descent separately, so the estimate can be off by more than
    // one size; walk on while the edge of the window keeps winning.
    while (best == low && low > 1 && better(low - 1, best))
        best = --low;
    while (best == high && high < LargestPixelSize && better(high + 1, best))
        best = ++high;
    c.pixelSizeForCell.insert(key, best);
    return best;
}

double naturalAverageWidth(const FaceKey &face, const QFont &font)
{
    FontCaches &c = readyCaches();
    if (const auto it = c.averageWidth.constFind(face); it != c.averageWidth.cend())
        return it.value();
    const double width = QFontMetricsF(font).averageCharWidth();
    c.averageWidth.insert(face, width);
    return width;
}

struct FontTable
{
    std::unordered_map<HFONT, QFont> fonts;
    HFONT next = 1;
};

FontTable &fontTable()
{
    static FontTable table;
    return table;
}

HFONT addToTable(QFont font)
{
    FontTable &table = fontTable();
    // Handles are not reused until the counter wraps, so a stale handle kept somewhere
    // does not silently name a newer font.
    while (table.next == 0 || table.fonts.count(table.next) != 0)
        ++table.next;
    const HFONT handle = table.next++;
    table.fonts.emplace(handle, std::move(font));
    return handle;
}

const QFont &surfaceDefaultFont()
{
    static const QFont font = [] {
        QFont f;
        f.setPixelSize(std::max(1, QFontInfo(f).pixelSize()));
        f.setKerning(false);
        return f;
    }();
    return font;
}

// Qt's raster engine keeps glyph images only up to this pixel size and fills larger glyphs
// as paths at every drawing: a collection page of 72-point samples, redrawn at every
// keystroke, would spend its time there. TextOutA keeps such glyphs as images itself.
constexpr int LargestToolkitCachedGlyph = 64;
constexpr int LargestKeptGlyphSide = 1024;
constexpr qsizetype KeptGlyphBudget = 32 * 1024 * 1024; // bytes

// Positions are kept to 1/64 pixel, the painter's own precision.
constexpr int GlyphPhases = 64;

// A coordinate as a whole pixel and the phase within it.
struct Placed
{
    double whole;
    int phase;
};

Placed place(double coordinate)
{
    Placed placed{std::floor(coordinate), 0};
    placed.phase = static_cast<int>(std::lround((coordinate - placed.whole) * GlyphPhases));
    if (placed.phase == GlyphPhases) {
        placed.whole += 1;
        placed.phase = 0;
    }
    return placed;
}

const GlyphImage &largeGlyph(const QString &fontKey, const QRawFont &raw, quint32 glyph, int phaseX,
                             int phaseY)
{
    FontCaches &c = readyCaches();
    QHash<quint64, GlyphImage> &images = c.largeGlyphs[fontKey];
    const quint64 key = (quint64(glyph) << 16) | quint64(phaseX * GlyphPhases + phaseY);
    if (const auto it = images.constFind(key); it != images.cend())
        return it.value();

    const QPointF phase(double(phaseX) / GlyphPhases, double(phaseY) / GlyphPhases);
    const QPainterPath path = raw.pathForGlyph(glyph).translated(phase);
    GlyphImage glyphImage;
    const QRect bounds = path.boundingRect().toAlignedRect().adjusted(-1, -1, 1, 1);
    if (!path.isEmpty() && bounds.width() <= LargestKeptGlyphSide &&
        bounds.height() <= LargestKeptGlyphSide) {
        glyphImage.image = QImage(bounds.size(), QImage::Format_ARGB32_Premultiplied);
        glyphImage.image.fill(Qt::transparent);
        glyphImage.offset = bounds.topLeft();
        QPainter painter(&glyphImage.image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(-bounds.topLeft());
        painter.fillPath(path, Qt::black);
    } else if (!path.isEmpty()) {
        glyphImage.tooLarge = true;
    }
    if (c.largeGlyphBytes + glyphImage.image.sizeInBytes() > KeptGlyphBudget) {
        c.largeGlyphs.clear();
        c.largeGlyphBytes = 0;
    }
    c.largeGlyphBytes += glyphImage.image.sizeInBytes();
    return c.largeGlyphs[fontKey].insert(key, std::move(glyphImage)).value();
}

} // namespace

HFONT CreateFontIndirectA(const LOGFONT &logFont)
{
    const std::int64_t height = logFont.lfHeight;
    const std::int64_t width = logFont.lfWidth;
    if (std::abs(height) > MaxFontPixels || std::abs(width) > MaxFontPixels)
        return 0;

    FaceKey face;
    face.family = resolveFamily(logFont);
    face.weight = logFont.lfWeight == 0 ? 400 : std::clamp<int>(logFont.lfWeight, 100, 900);
    face.italic = logFont.lfItalic != 0;
    QFont font = baseFont(face);

    int pixelSize = readyCaches().defaultPixelSize;
    if (height > 0)
        pixelSize = pixelSizeForCellHeight(face, font, static_cast<int>(height));
    else if (height < 0)
        pixelSize = static_cast<int>(-height);
    font.setPixelSize(pixelSize);

    if (width != 0) {
        face.size = pixelSize;
        const double natural = naturalAverageWidth(face, font);
        if (natural > 0) {
            // The toolkit's stretch is a whole percentage from 1 to 4000.
            const double percent = 100.0 * static_cast<double>(std::abs(width)) / natural;
            font.setStretch(std::clamp(static_cast<int>(std::lround(percent)), 1, 4000));
        }
    }
    font.setUnderline(logFont.lfUnderline != 0);
    font.setStrikeOut(logFont.lfStrikeOut != 0);
    return addToTable(std::move(font));
}

bool DeleteObject(HFONT font)
{
    return fontTable().fonts.erase(font) != 0;
}

int liveFontCount()
{
    return static_cast<int>(fontTable().fonts.size());
}

const QFont *fontForHandle(HFONT font)
{
    FontTable &table = fontTable();
    const auto it = table.fonts.find(font);
    return it == table.fonts.end() ? nullptr : &it->second;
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
    const QFont *selected = fontForHandle(surface.m_font);
    const QFont &font = selected != nullptr ? *selected : surfaceDefaultFont();
    const QString string = fromAnsi(QByteArrayView(text, count));
    const QRawFont raw = QRawFont::fromFont(font);
    const QFontMetricsF metrics(font);
    QImage &image = surface.m_image;
    QPainter painter(&image);
    painter.setPen(Qt::black);

    // Positions are worked out in double precision and only glyphs near the surface are
    // handed to the painter, so huge spacing or coordinates cannot overflow its fixed-point
    // arithmetic.
    const QList<quint32> glyphs = raw.glyphIndexesForString(string);
    const QList<QPointF> advances = raw.advancesForGlyphIndexes(glyphs);
    const double margin = 2.0 * (metrics.height() + metrics.maxWidth()) + 2.0;
    const double baseline = y + metrics.ascent();
    const bool rowVisible = y + metrics.height() > -margin && y < image.height() + margin;
    const bool large = font.pixelSize() > LargestToolkitCachedGlyph;
    const QString fontKey = large ? font.key() : QString();
    QList<quint32> runGlyphs;
    QList<QPointF> runPositions;
    const double extra = surface.m_charExtra;
    double pen = x;
    for (qsizetype i = 0; i < glyphs.size() && i < advances.size(); ++i) {
        if (rowVisible && pen > -margin && pen < image.width() + margin) {
            const GlyphImage *kept = nullptr;
            const Placed px = place(pen);
            const Placed py = place(baseline);
            if (large)
                kept = &largeGlyph(fontKey, raw, glyphs[i], px.phase, py.phase);
            if (kept == nullptr || kept->tooLarge) {
                runGlyphs.append(glyphs[i]);
                runPositions.append(QPointF(pen, baseline));
            } else if (!kept->image.isNull()) {
                painter.drawImage(QPointF(px.whole + kept->offset.x(), py.whole + kept->offset.y()),
                                  kept->image);
            }
        }
        pen += advances[i].x() + extra;
    }
    if (!runGlyphs.isEmpty()) {
        QGlyphRun run;
        run.setRawFont(raw);
        run.setGlyphIndexes(runGlyphs);
        run.setPositions(runPositions);
        painter.drawGlyphRun(QPointF(0, 0), run);
    }

    const auto drawLine = [&](double centre) {
        const double thickness = std::max(1.0, std::round(metrics.lineWidth()));
        const double top = std::round(centre - thickness / 2.0);
        const QRectF line = QRectF(x, top, pen - x, thickness).intersected(QRectF(image.rect()));
        if (pen > x && !line.isEmpty())
            painter.fillRect(line, Qt::black);
    };
    if (font.underline())
        drawLine(baseline + std::max(1.0, metrics.underlinePos()));
    if (font.strikeOut())
        drawLine(baseline - metrics.strikeOutPos());
    painter.end();
    emit surface.changed();
    return true;
}

} // namespace gv
