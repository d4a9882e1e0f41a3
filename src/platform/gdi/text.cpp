#include "platform/gdi/text.h"

#include "platform/gdi/shaping.h"

#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <list>
#include <utility>

namespace gv {

namespace {

// A glyph rasterized into an image of its own: its coverage, and where the image's top-left
// corner goes relative to the glyph's origin. Glyphs too large to keep are rasterized each
// time they are drawn, within what is drawn.
struct GlyphImage
{
    QImage coverage; // Format_Alpha8
    QPoint offset;
    bool tooLarge = false;
};

// Glyph images kept, least recently used first out within a budget of bytes; dropped with
// the face store's faces.
struct GlyphImages
{
    using Key = std::pair<QString, quint32>;    // font key, glyph
    std::list<std::pair<Key, GlyphImage>> kept; // most recently used first
    QHash<Key, decltype(kept)::iterator> byKey;
    qsizetype bytes = 0;
};

GlyphImages &glyphImages()
{
    return fontMapper().store().derived<GlyphImages>();
}

constexpr int LargestKeptGlyphSide = 1024;
constexpr qsizetype KeptGlyphBudget = 32 * 1024 * 1024; // bytes

const GlyphImage &glyphImage(const DeviceFont &font, quint32 glyph)
{
    GlyphImages &c = glyphImages();
    GlyphImages::Key key(font.key, glyph);
    if (const auto it = c.byKey.constFind(key); it != c.byKey.cend()) {
        c.kept.splice(c.kept.begin(), c.kept, it.value());
        return c.kept.front().second;
    }
    GlyphImage image;
    if (font.face->ft) {
        GlyphCoverage made =
            font.face->ft->render(glyph, font.glyphStyle(), QRect(), LargestKeptGlyphSide);
        image.coverage = std::move(made.coverage);
        image.offset = made.offset;
        image.tooLarge = made.tooLarge;
    }
    c.bytes += image.coverage.sizeInBytes();
    c.kept.emplace_front(std::move(key), std::move(image));
    c.byKey.insert(c.kept.front().first, c.kept.begin());
    while (c.bytes > KeptGlyphBudget && c.kept.size() > 1) {
        c.bytes -= c.kept.back().second.coverage.sizeInBytes();
        c.byKey.remove(c.kept.back().first);
        c.kept.pop_back();
    }
    return c.kept.front().second;
}

// The toolkit's blending of text in linear light for the faces it darkens (CFF): its gamma
// for font smoothing, as tables over 12-bit indexes.
struct GammaTables
{
    std::array<quint16, 4097> toLinear;
    std::array<quint16, 4097> fromLinear;
    GammaTables()
    {
        constexpr double Gamma = 1.7;
        for (int i = 0; i <= 4096; ++i) {
            toLinear[i] = quint16(std::lround(std::pow(i / 4096.0, Gamma) * (255 * 256)));
            fromLinear[i] = quint16(std::lround(std::pow(i / 4096.0, 1 / Gamma) * (255 * 256)));
        }
    }
};

const GammaTables &gammaTables()
{
    static const GammaTables tables;
    return tables;
}

// Calls blend(pixel, cover) for every pixel of target within clip that the coverage (placed
// at at) covers at all.
template <class Blend>
void forEachCovered(QImage &target, const QRect &clip, QPoint at, const QImage &coverage,
                    Blend blend)
{
    const QRect area = QRect(at, coverage.size()) & clip & target.rect();
    if (area.isEmpty())
        return;
    uchar *bits = target.bits();
    const qsizetype stride = target.bytesPerLine();
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const uchar *src = coverage.constScanLine(y - at.y()) - at.x();
        auto *dst = reinterpret_cast<QRgb *>(bits + y * stride);
        for (int x = area.left(); x <= area.right(); ++x) {
            if (const uint cover = src[x])
                blend(dst[x], cover);
        }
    }
}

// Puts black ink of a coverage into an image of 32-bit pixels at a position, within clip,
// as the toolkit blends a glyph's coverage: plainly, or in linear light.
void blendCoverage(QImage &target, const QRect &clip, QPoint at, const QImage &coverage,
                   bool gammaBlended)
{
    if (!gammaBlended) {
        // The toolkit's plain blend: every channel times (255 - cover) / 255, rounded as it
        // rounds, two channels at a time.
        forEachCovered(target, clip, at, coverage, [](QRgb &pixel, uint cover) {
            const uint keep = 255 - cover;
            const uint d = pixel;
            uint rb = (d & 0xff00ff) * keep;
            rb = ((rb + ((rb >> 8) & 0xff00ff) + 0x800080) >> 8) & 0xff00ff;
            uint g = (d & 0x00ff00) * keep;
            g = ((g + ((g >> 8) & 0x00ff00) + 0x008000) >> 8) & 0x00ff00;
            pixel = 0xff000000u | rb | g;
        });
        return;
    }
    const GammaTables &gamma = gammaTables();
    const auto blend = [&gamma](uint channel, uint keep) -> uint {
        const uint linear = gamma.toLinear[(channel * 257) >> 4];
        const uint blended = (linear * keep + 127) / 255;
        return (gamma.fromLinear[blended >> 4] + 0x80) >> 8;
    };
    forEachCovered(target, clip, at, coverage, [&blend](QRgb &pixel, uint cover) {
        const QRgb d = pixel;
        const uint keep = 255 - cover;
        pixel = cover == 255
                    ? 0xff000000u
                    : qRgb(int(blend(uint(qRed(d)), keep)), int(blend(uint(qGreen(d)), keep)),
                           int(blend(uint(qBlue(d)), keep)));
    });
}

} // namespace

// A line of text as TextOutA laid it out: its font, the glyphs that can land on the surface
// with their pen positions, and the lines under and through it.
struct DrawingSurface::OwedText
{
    std::shared_ptr<const FontObject> font;
    // The font at the surface's device pixel ratio.
    std::shared_ptr<const DeviceFont> device;
    std::vector<std::pair<quint32, double>> glyphs; // glyph, pen x
    std::vector<double> rises; // of each glyph above the baseline; empty when all are 0
    double x = 0;
    double end = 0; // the pen after the last character
    double baseline = 0;
    QRect band; // the part of the surface it can touch, in logical pixels
    // The device pixels of the band it has not been drawn into yet.
    QRegion owed;
};

namespace {

// Most lines a surface keeps between two clears: one that is drawn to again and again
// without being cleared (nothing in this program) puts its lines into the image and lets
// them go.
constexpr std::size_t MostOwedLines = 256;

} // namespace

// Draws a laid-out line within a rectangle of device pixels: each glyph's coverage blended
// in black (glyphs too large to keep rasterized within the rectangle alone), then underline
// and strikeout.
void DrawingSurface::drawText(QPainter &painter, const OwedText &text, const QRect &clip) const
{
    const DeviceFont &font = *text.device;
    const FtFace *ft = font.face->ft.get();
    const bool gamma = ft != nullptr && ft->gammaBlended();
    const double baseline = toDevice(text.baseline);
    for (std::size_t i = 0; i < text.glyphs.size(); ++i) {
        if (ft == nullptr)
            break;
        const auto &[glyph, logicalPen] = text.glyphs[i];
        const double glyphBaseline =
            text.rises.empty() ? baseline : toDevice(text.baseline - text.rises[i]);
        const QPoint origin(int(std::lround(toDevice(logicalPen))),
                            int(std::lround(glyphBaseline)));
        const GlyphImage &kept = glyphImage(font, glyph);
        if (kept.tooLarge) {
            // Work bounded by what can be seen, whatever the outline holds.
            const GlyphCoverage part =
                ft->render(glyph, font.glyphStyle(), clip.translated(-origin));
            blendCoverage(m_image, clip, origin + part.offset, part.coverage, gamma);
        } else if (!kept.coverage.isNull()) {
            blendCoverage(m_image, clip, origin + kept.offset, kept.coverage, gamma);
        }
    }
    painter.setClipRect(clip);
    const double x = toDevice(text.x);
    const double end = toDevice(text.end);
    const auto drawLine = [&](double top, double thickness) {
        const QRectF line = QRectF(x, top, end - x, thickness).intersected(QRectF(m_image.rect()));
        if (end > x && !line.isEmpty())
            painter.fillRect(line, Qt::black);
    };
    if (text.font->underline)
        drawLine(baseline + font.underlineTop, font.underlineThickness);
    if (text.font->strikeOut)
        drawLine(std::round(baseline - font.strikeoutTop), font.strikeoutThickness);
}

DrawingSurface::DrawingSurface(QSize pixels, QObject *parent) : QObject(parent)
{
    resize(pixels);
}

DrawingSurface::~DrawingSurface() = default;

QSize DrawingSurface::deviceSize(QSize logical) const
{
    if (m_ratio == 1.0)
        return logical;
    // Every logical pixel covered, and a whole number of device pixels that a ratio's
    // rounding error does not push one further.
    const auto cover = [this](int pixels) {
        return std::max(1, static_cast<int>(std::ceil(pixels * m_ratio - 1e-9)));
    };
    return QSize(cover(logical.width()), cover(logical.height()));
}

double DrawingSurface::toDevice(double logical) const
{
    return m_ratio == 1.0 ? logical : std::floor(logical * m_ratio + 0.5);
}

QRect DrawingSurface::deviceRect(const QRect &area) const
{
    if (m_ratio == 1.0 || area.isEmpty())
        return area & m_image.rect();
    // In double precision and within the image: no figure can overflow.
    const auto first = [this](double logical, int limit) {
        return static_cast<int>(
            std::clamp(std::floor(logical * m_ratio + 1e-9), 0.0, double(limit)));
    };
    const auto end = [this](double logical, int limit) {
        return static_cast<int>(
            std::clamp(std::ceil(logical * m_ratio - 1e-9), 0.0, double(limit)));
    };
    const int left = first(area.left(), m_image.width());
    const int top = first(area.top(), m_image.height());
    const int right = end(double(area.right()) + 1, m_image.width());
    const int bottom = end(double(area.bottom()) + 1, m_image.height());
    return QRect(left, top, right - left, bottom - top);
}

QRect DrawingSurface::deviceBand(const QRect &band) const
{
    if (m_ratio == 1.0)
        return band & m_image.rect();
    // Glyphs hinted at the device size, and lines measured there, may reach a little
    // beyond the logical band enlarged.
    const int margin = static_cast<int>(std::ceil(m_ratio)) + 1;
    const int top = static_cast<int>(std::floor(band.top() * m_ratio)) - margin;
    const int bottom = static_cast<int>(std::ceil((band.bottom() + 1) * m_ratio)) + margin;
    return QRect(0, top, m_image.width(), bottom - top) & m_image.rect();
}

void DrawingSurface::setDevicePixelRatio(double ratio)
{
    if (!(ratio > 0) || !std::isfinite(ratio) || ratio == m_ratio)
        return;
    settle();
    const bool complete = m_drawing.whole;
    if (!complete)
        drawOwed(QRegion(m_image.rect()));
    const QImage old = m_image;
    m_ratio = ratio;
    QImage image(deviceSize(m_size), QImage::Format_RGB32);
    if (complete) {
        // Everything since the last clear is known: it is drawn again, at the new resolution,
        // as it is looked at.
        m_drawing.unfilled = QRegion(image.rect());
        for (const std::unique_ptr<OwedText> &text : m_drawing.lines)
            text->device = text->font->atRatio(m_ratio);
        // The ratio is set while the new image has one owner: set on a shared image it would
        // copy all of it, and touch every page of a surface that is mostly never shown.
        image.setDevicePixelRatio(m_ratio);
        m_image = std::move(image);
        for (const std::unique_ptr<OwedText> &text : m_drawing.lines)
            text->owed = QRegion(deviceBand(text->band));
    } else {
        // Lines were let go (far more than a page between two clears): what they drew is
        // known only as pixels, which are all that can be shown.
        image = old.scaled(image.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation)
                    .convertToFormat(QImage::Format_RGB32);
        m_drawing.unfilled = QRegion();
        for (const std::unique_ptr<OwedText> &text : m_drawing.lines) {
            text->device = text->font->atRatio(m_ratio);
            text->owed = QRegion();
        }
        image.setDevicePixelRatio(m_ratio);
        m_image = std::move(image);
    }
    emit changed();
}

void DrawingSurface::resize(QSize pixels)
{
    pixels = pixels.expandedTo(QSize(1, 1));
    if (pixels == m_size && deviceSize(pixels) == m_image.size())
        return;
    settle();
    m_size = pixels;
    // The drawing is kept where it fits: what is drawn is copied, what is owed stays owed
    // within the old bounds, and the new area is white.
    QImage image(deviceSize(pixels), QImage::Format_RGB32);
    image.setDevicePixelRatio(m_ratio);
    const QRect kept = m_image.rect() & image.rect();
    for (int y = 0; y < kept.height(); ++y)
        std::memcpy(image.scanLine(y), m_image.constScanLine(y),
                    std::size_t(kept.width()) * sizeof(QRgb));
    m_drawing.unfilled = (m_drawing.unfilled & kept) | (QRegion(image.rect()) - kept);
    for (const std::unique_ptr<OwedText> &text : m_drawing.lines)
        text->owed &= kept;
    m_image = std::move(image);
    emit changed();
}

void DrawingSurface::clear()
{
    // Until the new drawing is looked at, the image holds what it held before the first of
    // the clears since.
    if (!m_shown && m_drawing.whole)
        m_shown = std::move(m_drawing);
    m_drawing = Drawing{QRegion(m_image.rect()), {}, true};
    emit changed();
}

const QImage &DrawingSurface::image() const
{
    drawOwed(QRegion(m_image.rect()));
    return m_image;
}

const QImage &DrawingSurface::image(const QRect &area) const
{
    drawOwed(QRegion(deviceRect(area)));
    return m_image;
}

void DrawingSurface::owe(std::unique_ptr<OwedText> text)
{
    m_drawing.lines.push_back(std::move(text));
    if (m_drawing.lines.size() > MostOwedLines) {
        drawOwed(QRegion(m_image.rect()));
        m_drawing.lines.clear();
        m_drawing.whole = false;
    }
}

bool DrawingSurface::redrawnAsShown() const
{
    return m_shown && settle();
}

bool DrawingSurface::settle() const
{
    if (!m_shown)
        return false;
    // Lines that put the same pixels into the same place: the same glyphs of the same face
    // at the same size and styles, at the same positions.
    const auto drawAlike = [](const std::unique_ptr<OwedText> &a,
                              const std::unique_ptr<OwedText> &b) {
        return a->font->sized == b->font->sized && a->font->key == b->font->key &&
               a->font->underline == b->font->underline &&
               a->font->strikeOut == b->font->strikeOut && a->x == b->x && a->end == b->end &&
               a->baseline == b->baseline && a->band == b->band && a->glyphs == b->glyphs &&
               a->rises == b->rises;
    };
    // Drawn again as the image shows it: the image stands, with what it still owes.
    const bool same =
        m_drawing.whole && std::equal(m_drawing.lines.cbegin(), m_drawing.lines.cend(),
                                      m_shown->lines.cbegin(), m_shown->lines.cend(), drawAlike);
    if (same)
        m_drawing = std::move(*m_shown);
    m_shown.reset();
    return same;
}

void DrawingSurface::drawOwed(const QRegion &area) const
{
    settle();
    const QRegion white = m_drawing.unfilled & area;
    if (!white.isEmpty()) {
        for (const QRect &rect : white) {
            for (int y = rect.top(); y <= rect.bottom(); ++y) {
                auto *line = reinterpret_cast<QRgb *>(m_image.scanLine(y));
                std::fill(line + rect.left(), line + rect.right() + 1, QRgb(0xffffffff));
            }
        }
        m_drawing.unfilled -= white;
    }
    // Every pixel gets the lines that touch it in the order they were drawn: the lines
    // drawn into a pixel so far are always the first ones of those that touch it.
    QPainter painter;
    for (const std::unique_ptr<OwedText> &text : m_drawing.lines) {
        const QRegion part = text->owed & area;
        if (part.isEmpty())
            continue;
        if (!painter.isActive()) {
            // The painter works in the image's own pixels: positions are made device
            // positions here.
            m_image.setDevicePixelRatio(1.0);
            // Glyphs are blended into the pixels directly, beside the painter: the image is
            // made its own before the painter takes it, so that both write the same pixels.
            m_image.bits();
            painter.begin(&m_image);
            painter.setPen(Qt::black);
        }
        // Rectangle by rectangle: each pixel still gets each line once.
        for (const QRect &rect : part)
            drawText(painter, *text, rect);
        text->owed -= part;
    }
    if (painter.isActive()) {
        painter.end();
        m_image.setDevicePixelRatio(m_ratio);
    }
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
    std::shared_ptr<const FontObject> selected = sharedFontForHandle(surface.m_font);
    auto line = std::make_unique<DrawingSurface::OwedText>();
    line->font = selected ? std::move(selected) : sharedDefaultFontObject();
    const FontObject &font = *line->font;
    const QRect bounds(QPoint(0, 0), surface.m_size);

    // Only what can land on the surface is laid out and drawn: a glyph's ink may reach about
    // two cells beyond its origin (wide or slanted glyphs), nothing further.
    const double reach = 2.0 * (font.cellHeight() + font.pixelSize) * std::max(1.0, font.xScale) +
                         font.emboldening + 2.0;
    const double baseline = double(y) + font.ascent;
    const bool rowVisible =
        double(y) + font.cellHeight() > -reach && double(y) < bounds.height() + reach;
    if (!rowVisible || !font.drawable())
        return true; // nothing of the line, its underline included, lands on the surface

    line->x = x;
    line->baseline = baseline;
    // The rows the line can touch: its glyphs' ink, a margin for what antialiasing and
    // emboldening add, its underline and its strikeout.
    double top = baseline;
    double bottom = baseline;
    const CodePage &page = ansiCodePage();
    bool shaped = false;
    if (shapesText(page)) {
        // Arabic, Hebrew and Thai are drawn shaped and in the order they are read.
        const QByteArrayView bytes(text, count);
        const QString decoded = page.decode(bytes);
        if (needsShaping(decoded)) {
            shaped = true;
            std::vector<PlacedGlyph> placed;
            line->end = shapeLine(font, decoded, bytes, x, surface.m_charExtra, placed);
            const FtFace *ft = font.face->ft.get();
            const bool hinted = font.pixelSize <= LargestHintedGlyph;
            bool rises = false;
            for (const PlacedGlyph &g : placed) {
                if (g.x < -reach || g.x > bounds.width() + reach)
                    continue;
                line->glyphs.emplace_back(g.glyph, g.x);
                line->rises.push_back(g.rise);
                rises = rises || g.rise != 0;
                if (ft == nullptr)
                    continue;
                const auto [inkTop, inkBottom] = ft->inkRows(g.glyph, font.pixelSize, hinted);
                top = std::min(top, baseline - g.rise + inkTop);
                bottom = std::max(bottom, baseline - g.rise + inkBottom);
            }
            if (!rises)
                line->rises.clear();
        }
    }
    if (!shaped)
        line->end = layOutLine(font, page, x, text, count, surface.m_charExtra, -reach,
                               bounds.width() + reach, [&](quint32 code, double pen) {
                                   line->glyphs.emplace_back(font.glyph(code), pen);
                                   const auto [inkTop, inkBottom] = font.inkRows(code);
                                   top = std::min(top, baseline + inkTop);
                                   bottom = std::max(bottom, baseline + inkBottom);
                               });
    const double margin = 2.0 + font.pixelSize / 8.0 + font.emboldening;
    top -= margin;
    bottom += margin;
    if (font.underline) {
        bottom = std::max(bottom, baseline + font.underlineTop + font.underlineThickness);
        top = std::min(top, baseline + font.underlineTop);
    }
    if (font.strikeOut) {
        const double strikeTop = std::round(baseline - font.strikeoutTop);
        top = std::min(top, strikeTop);
        bottom = std::max(bottom, strikeTop + font.strikeoutThickness);
    }
    top = std::clamp(std::floor(top) - 1.0, -1.0, double(bounds.height()));
    bottom = std::clamp(std::ceil(bottom) + 1.0, 0.0, double(bounds.height()) + 1.0);
    line->band = QRect(0, int(top), bounds.width(), int(bottom - top)) & bounds;
    line->device = font.atRatio(surface.m_ratio);
    line->owed = QRegion(surface.deviceBand(line->band));
    if (!line->owed.isEmpty())
        surface.owe(std::move(line));
    emit surface.changed();
    return true;
}

} // namespace gv
