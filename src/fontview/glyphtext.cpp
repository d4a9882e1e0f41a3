#include "glyphtext.h"

#include "platform/base/codepage.h"
#include "platform/gdi/shaping.h"

#include FT_ADVANCES_H
#include FT_OUTLINE_H

#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace gv {

namespace {

// Limits on what one glyph may cover, relative to the size: a glyph larger than this
// comes from a broken font, and drawing it would only cost memory.
int glyphLimit(int pixelSize)
{
    return 4 * std::max(pixelSize, 1) + 32;
}

// No line is drawn longer than this; the viewer's lines are short.
constexpr qint64 MaxLineWidth = 16384;

double validScale(double scale)
{
    return std::isfinite(scale) && scale >= 0.25 && scale <= 16 ? scale : 1.0;
}

// The outline size in 26.6 device pixels.
qint64 devicePpem64(const FaceSize &size)
{
    return std::llround(double(size.pixelSize) * validScale(size.scale) * 64);
}

int sizePixels(FT_Face face, const FaceSize &size)
{
    if (size.strike >= 0 && face->size)
        return std::max<int>(face->size->metrics.y_ppem, 1);
    return std::max(int((devicePpem64(size) + 63) >> 6), 1);
}

std::vector<char32_t> codePoints(QStringView text)
{
    std::vector<char32_t> result;
    for (const char32_t c : text.toUcs4())
        result.push_back(c);
    return result;
}

// A glyph's coverage, one byte a pixel (0 = none, 255 = full).
struct Coverage
{
    int width = 0;
    int rows = 0;
    int left = 0; // from the pen position
    int top = 0;  // above the baseline
    std::vector<unsigned char> alpha;
};

struct PlacedGlyph
{
    const Coverage *coverage = nullptr;
    int x = 0; // left edge relative to the pen start
    int y = 0; // top edge relative to the baseline (down is positive)
};

// Reads a FreeType bitmap of any pixel mode into coverage bytes.
Coverage toCoverage(const FT_Bitmap &bitmap, int left, int top)
{
    Coverage coverage;
    const int width = int(bitmap.width);
    const int rows = int(bitmap.rows);
    if (width <= 0 || rows <= 0 || !bitmap.buffer)
        return coverage;
    coverage.width = width;
    coverage.rows = rows;
    coverage.left = left;
    coverage.top = top;
    coverage.alpha.resize(size_t(width) * size_t(rows));
    const int pitch = bitmap.pitch;
    const int stride = pitch < 0 ? -pitch : pitch;
    for (int r = 0; r < rows; ++r) {
        const unsigned char *src =
            bitmap.buffer + qsizetype(pitch >= 0 ? r : rows - 1 - r) * stride;
        unsigned char *dst = coverage.alpha.data() + size_t(r) * size_t(width);
        switch (bitmap.pixel_mode) {
        case FT_PIXEL_MODE_GRAY:
            if (bitmap.num_grays == 256 || bitmap.num_grays <= 1) {
                std::copy(src, src + width, dst);
            } else {
                for (int c = 0; c < width; ++c)
                    dst[c] = (unsigned char)(std::min(255u, src[c] * 255u /
                                                                unsigned(bitmap.num_grays - 1)));
            }
            break;
        case FT_PIXEL_MODE_MONO:
            for (int c = 0; c < width; ++c)
                dst[c] = (src[c >> 3] & (0x80 >> (c & 7))) ? 255 : 0;
            break;
        case FT_PIXEL_MODE_GRAY2:
            for (int c = 0; c < width; ++c)
                dst[c] = (unsigned char)(((src[c >> 2] >> (6 - 2 * (c & 3))) & 3) * 85);
            break;
        case FT_PIXEL_MODE_GRAY4:
            for (int c = 0; c < width; ++c)
                dst[c] = (unsigned char)(((src[c >> 1] >> (4 - 4 * (c & 1))) & 15) * 17);
            break;
        case FT_PIXEL_MODE_BGRA:
            for (int c = 0; c < width; ++c)
                dst[c] = src[4 * c + 3]; // colour glyphs are drawn by their shape
            break;
        default:
            std::fill(dst, dst + width, 0);
        }
    }
    return coverage;
}

} // namespace

bool applyFaceSize(FT_Face face, const FaceSize &size)
{
    if (size.strike >= 0)
        return size.strike < face->num_fixed_sizes && FT_Select_Size(face, size.strike) == 0;
    if (size.pixelSize <= 0 || size.pixelSize > 2048)
        return false;
    const qint64 ppem64 = devicePpem64(size);
    if (ppem64 % 64 == 0)
        return FT_Set_Pixel_Sizes(face, 0, FT_UInt(ppem64 / 64)) == 0;
    // A fractional device size (12 px at 1.25): set as exactly that, at 72 dpi.
    return FT_Set_Char_Size(face, 0, FT_F26Dot6(ppem64), 72, 72) == 0;
}

FT_UInt glyphIndexFor(FT_Face face, CodeMode codes, char32_t character)
{
    if (codes == CodeMode::Unicode)
        return FT_Get_Char_Index(face, character);
    const QString one = QString::fromUcs4(&character, 1);
    const QByteArray ansi = toAnsi(one);
    if (ansi.size() != 1)
        return 0;
    const FT_ULong byte = static_cast<unsigned char>(ansi[0]);
    if (codes == CodeMode::Symbol) {
        if (const FT_UInt glyph = FT_Get_Char_Index(face, 0xF000 + byte))
            return glyph;
    }
    return FT_Get_Char_Index(face, byte);
}

LineMetrics measureText(FT_Face face, CodeMode codes, const FaceSize &size, QStringView text)
{
    LineMetrics metrics;
    if (!applyFaceSize(face, size) || !face->size)
        return metrics;
    const int px = sizePixels(face, size);
    const FT_Size_Metrics &m = face->size->metrics;
    metrics.ascent = int((m.ascender + 63) >> 6);
    metrics.descent = int((-m.descender + 63) >> 6);
    if (metrics.ascent <= 0 || metrics.ascent > 3 * px)
        metrics.ascent = (px * 4 + 4) / 5;
    if (metrics.descent < 0 || metrics.descent > 2 * px)
        metrics.descent = px / 5;

    const int limit = glyphLimit(px);
    qint64 width = 0;
    for (const char32_t c : codePoints(text)) {
        FT_Fixed advance = 0; // 16.16 when scaled
        const FT_UInt glyph = glyphIndexFor(face, codes, c);
        if (FT_Get_Advance(face, glyph, FT_LOAD_NO_HINTING, &advance) == 0)
            width += std::clamp<qint64>((advance + 0x8000) >> 16, 0, limit);
    }
    metrics.width = int(std::min<qint64>(width, MaxLineWidth + limit));
    return metrics;
}

namespace {

struct HbFontDeleter
{
    void operator()(hb_font_t *font) const { hb_font_destroy(font); }
};
struct HbBufferDeleter
{
    void operator()(hb_buffer_t *buffer) const { hb_buffer_destroy(buffer); }
};

// A glyph to draw, placed by shaping (shaped) or by its own hinted advance.
struct GlyphItem
{
    FT_UInt glyph = 0;
    bool shaped = false;
    qint64 x = 0; // 26.6, from the pen start (shaped only)
    qint64 y = 0;
    qint64 advance = 0;
};

RenderedText renderItems(FT_Face face, const FaceSize &size, const std::vector<GlyphItem> &items,
                         int stopAfter);

void destroyShapingFont(void *object)
{
    FT_Face face = static_cast<FT_Face>(object);
    hb_font_destroy(static_cast<hb_font_t *>(face->generic.data));
    face->generic.data = nullptr;
}

// HarfBuzz's font for the face, made on first use and kept with the face (freed with it):
// the plans HarfBuzz makes for shaping a script stay cached from one line to the next.
// Shapes at the outline's own advances: each glyph is hinted once, when it is drawn, and
// its hinted advance applied then (hinting every glyph for its advance too would double the
// cost of a line). Null when the face's slot for such data is taken.
hb_font_t *shapingFont(FT_Face face)
{
    if (face->generic.finalizer == &destroyShapingFont && face->generic.data)
        return static_cast<hb_font_t *>(face->generic.data);
    if (face->generic.data || face->generic.finalizer)
        return nullptr;
    // Not referenced: the face frees the font before itself.
    hb_font_t *font = hb_ft_font_create(face, nullptr);
    hb_ft_font_set_load_flags(font, FT_LOAD_NO_HINTING);
    face->generic.data = font;
    face->generic.finalizer = &destroyShapingFont;
    return font;
}

// A glyph's advance as HarfBuzz takes it from FreeType without hinting, in 26.6.
qint64 unhintedAdvance(FT_Face face, FT_UInt glyph)
{
    FT_Fixed advance = 0; // 16.16
    if (FT_Get_Advance(face, glyph, FT_LOAD_NO_HINTING, &advance) != 0)
        return 0;
    return (qint64(std::abs(advance)) + (1 << 9)) >> 10;
}

} // namespace

std::vector<ShapedGlyph> shapeText(FT_Face face, const FaceSize &size, QStringView text)
{
    std::vector<ShapedGlyph> shaped;
    if (text.isEmpty() || !applyFaceSize(face, size))
        return shaped;
    // At most this much of a line is shaped: the viewer's lines are short.
    const qsizetype length = std::min<qsizetype>(text.size(), 4096);
    std::unique_ptr<hb_font_t, HbFontDeleter> ownFont;
    hb_font_t *font = shapingFont(face);
    if (!font) {
        ownFont.reset(hb_ft_font_create_referenced(face));
        hb_ft_font_set_load_flags(ownFont.get(), FT_LOAD_NO_HINTING);
        font = ownFont.get();
    } else {
        hb_ft_font_changed(font); // the size may have changed since the last line
    }
    std::unique_ptr<hb_buffer_t, HbBufferDeleter> buffer(hb_buffer_create());

    // The runs of one direction, in visual order.
    std::vector<DirectionRun> runs = visualRuns(text.first(length), true);
    if (runs.empty())
        runs = {{0, int(length), false}};

    qint64 pen = 0;
    for (const DirectionRun &run : runs) {
        hb_buffer_clear_contents(buffer.get());
        // The whole line is the context: letters join across the ends of a run.
        hb_buffer_add_utf16(buffer.get(), reinterpret_cast<const uint16_t *>(text.utf16()),
                            int(length), unsigned(run.start), run.length);
        hb_buffer_set_direction(buffer.get(),
                                run.rightToLeft ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
        hb_buffer_guess_segment_properties(buffer.get());
        hb_shape(font, buffer.get(), nullptr, 0);
        unsigned int count = 0;
        const hb_glyph_info_t *infos = hb_buffer_get_glyph_infos(buffer.get(), &count);
        const hb_glyph_position_t *positions = hb_buffer_get_glyph_positions(buffer.get(), nullptr);
        for (unsigned int i = 0; i < count; ++i) {
            ShapedGlyph glyph;
            glyph.glyph = infos[i].codepoint;
            glyph.cluster = int(infos[i].cluster);
            glyph.x = pen + positions[i].x_offset;
            glyph.y = -qint64(positions[i].y_offset);
            glyph.advance = positions[i].x_advance;
            pen += glyph.advance;
            shaped.push_back(glyph);
        }
    }
    return shaped;
}

RenderedText renderText(FT_Face face, CodeMode codes, const FaceSize &size, QStringView text,
                        int stopAfter)
{
    std::vector<GlyphItem> items;
    if (codes == CodeMode::Unicode) {
        for (const ShapedGlyph &glyph : shapeText(face, size, text))
            items.push_back({glyph.glyph, true, glyph.x, glyph.y, glyph.advance});
    } else {
        for (const char32_t c : codePoints(text))
            items.push_back({glyphIndexFor(face, codes, c)});
    }
    return renderItems(face, size, items, stopAfter);
}

RenderedText renderGlyphs(FT_Face face, const FaceSize &size, const std::vector<FT_UInt> &indices,
                          int stopAfter)
{
    std::vector<GlyphItem> items;
    items.reserve(indices.size());
    for (const FT_UInt index : indices)
        items.push_back({index});
    return renderItems(face, size, items, stopAfter);
}

namespace {

RenderedText renderItems(FT_Face face, const FaceSize &size, const std::vector<GlyphItem> &items,
                         int stopAfter)
{
    RenderedText rendered;
    if (!applyFaceSize(face, size))
        return rendered;
    const int limit = glyphLimit(sizePixels(face, size));

    // Each glyph is rendered once however often the line uses it.
    std::map<FT_UInt, std::optional<Coverage>> cache;
    std::map<FT_UInt, qint64> advances; // hinted
    std::map<FT_UInt, qint64> unhinted; // of shaped glyphs
    std::vector<PlacedGlyph> glyphs;
    qint64 pen = 0;       // 26.6
    qint64 shapedPen = 0; // where shaping put the pen, 26.6
    for (size_t i = 0; i < items.size(); ++i) {
        const GlyphItem &item = items[i];
        const FT_UInt index = item.glyph;
        auto cached = cache.find(index);
        if (cached == cache.end()) {
            std::optional<Coverage> coverage;
            qint64 advance = 0;
            if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) == 0) {
                FT_GlyphSlot slot = face->glyph;
                advance = std::clamp<qint64>(slot->advance.x, 0, qint64(limit) << 6);
                bool drawable = true;
                if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
                    FT_BBox box;
                    FT_Outline_Get_CBox(&slot->outline, &box);
                    const qint64 w = (qint64(box.xMax) - box.xMin) >> 6;
                    const qint64 h = (qint64(box.yMax) - box.yMin) >> 6;
                    drawable = w <= limit && h <= limit &&
                               std::abs(qint64(box.xMin) >> 6) <= limit &&
                               std::abs(qint64(box.yMax) >> 6) <= limit;
                }
                if (drawable && slot->format != FT_GLYPH_FORMAT_BITMAP)
                    drawable = FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) == 0;
                if (drawable && int(slot->bitmap.width) <= limit &&
                    int(slot->bitmap.rows) <= limit && std::abs(slot->bitmap_left) <= limit &&
                    std::abs(slot->bitmap_top) <= limit)
                    coverage = toCoverage(slot->bitmap, slot->bitmap_left, slot->bitmap_top);
            } else {
                advance = -1; // no glyph: takes no room
            }
            cached = cache.emplace(index, std::move(coverage)).first;
            advances[index] = advance;
        }
        qint64 advance = advances[index];
        if (advance < 0 && !item.shaped)
            continue;
        qint64 x = pen;
        qint64 y = 0;
        if (item.shaped) {
            // Shaping places every glyph (at unhinted advances); the pen moves by the hinted
            // advance with what shaping added to it (kerning), so that stems and spacing stay
            // on whole pixels. A broken font's numbers are kept within bounds.
            const qint64 bound = qint64(limit) << 6;
            x = pen + std::clamp<qint64>(item.x - shapedPen, -bound, bound);
            y = std::clamp<qint64>(item.y, -bound, bound);
            qint64 shapedAdvance = item.advance;
            if (advance >= 0) {
                auto known = unhinted.find(index);
                if (known == unhinted.end())
                    known = unhinted.emplace(index, unhintedAdvance(face, index)).first;
                shapedAdvance += advance - known->second;
            }
            shapedPen += item.advance;
            advance = std::clamp<qint64>(shapedAdvance, -bound, bound);
        }
        if (cached->second && cached->second->width > 0) {
            const Coverage &g = *cached->second;
            glyphs.push_back({&g, int((x + 32) >> 6) + g.left, int((y + 32) >> 6) - g.top});
        }
        pen += advance;
        if ((pen >> 6) > MaxLineWidth)
            break;
        if ((pen >> 6) > stopAfter && i + 1 < items.size()) {
            rendered.complete = false;
            break;
        }
    }
    rendered.advance = int((std::max<qint64>(pen, 0) + 32) >> 6);
    if (glyphs.empty())
        return rendered;

    int left = 0, top = 0, right = 0, bottom = 0;
    for (const PlacedGlyph &g : glyphs) {
        left = std::min(left, g.x);
        top = std::min(top, g.y);
        right = std::max(right, g.x + g.coverage->width);
        bottom = std::max(bottom, g.y + g.coverage->rows);
    }
    const int width = right - left;
    const int height = bottom - top;
    // Black with the coverage as alpha: a quarter of the memory that colour pixels take, for
    // lines as wide as the screen and as tall as 72 points. The glyphs go straight into it.
    QImage image(width, height, QImage::Format_Alpha8);
    if (image.isNull())
        return rendered;
    image.fill(0);
    uchar *const bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    // Glyphs may overlap; keep the stronger coverage of each pixel.
    for (const PlacedGlyph &g : glyphs) {
        const Coverage &cov = *g.coverage;
        for (int r = 0; r < cov.rows; ++r) {
            const unsigned char *src = cov.alpha.data() + size_t(r) * size_t(cov.width);
            uchar *dst = bits + qsizetype(g.y - top + r) * stride + (g.x - left);
            for (int c = 0; c < cov.width; ++c)
                dst[c] = std::max(dst[c], src[c]);
        }
    }
    rendered.image = image;
    rendered.origin = QPoint(-left, -top);
    return rendered;
}

} // namespace

double deviceScale(const QPainter &painter)
{
    // From the painter's own transformation to the device: it holds the device's pixel ratio
    // whatever device the painting is redirected to (a window's backing store, a grab).
    const QTransform toDevice = painter.deviceTransform();
    return validScale(std::hypot(toDevice.m11(), toDevice.m12()));
}

int bitmapFactor(double scale, int zoom)
{
    return std::max(1, int(std::lround(validScale(scale) * std::max(zoom, 1))));
}

void drawDeviceText(QPainter &painter, const QPointF &pen, const RenderedText &text, int factor)
{
    if (text.image.isNull())
        return;
    factor = std::max(factor, 1);
    // Where the pen start falls among the device's pixels; drawn from there without any
    // transformation, so that no image pixel is spread over two device pixels.
    const QPointF onDevice = painter.deviceTransform().map(pen);
    const QPoint start(int(std::lround(onDevice.x())), int(std::lround(onDevice.y())));
    painter.save();
    // The world transformation that, with what the painter adds for the device (its pixel
    // ratio), leaves device pixels: the device transformation then is the identity.
    painter.setWorldTransform(painter.deviceTransform().inverted() * painter.worldTransform());
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    const QPoint topLeft = start - text.origin * factor;
    if (factor == 1)
        painter.drawImage(topLeft, text.image);
    else
        painter.drawImage(QRect(topLeft, text.image.size() * factor), text.image);
    painter.restore();
}

} // namespace gv
