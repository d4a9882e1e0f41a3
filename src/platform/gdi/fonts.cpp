#include "platform/gdi/fonts.h"

#include "platform/base/codepage.h"
#include "platform/gdi/ftface.h"

#include <QFont>
#include <QFontInfo>
#include <QHash>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <unordered_map>
#include <utility>

namespace gv {

struct SizedFace
{
    std::shared_ptr<const FtFace> ft; // nullptr for the stand-in of no face at all
    int pixelSize = 0;
    CodePage codePage; // the one whose characters it looks up
    // Glyph of each byte of the code page and its advance in pixels as the face gives it;
    // a glyph of -1 is not looked up yet.
    std::array<qint64, 256> glyphs;
    std::array<double, 256> advances{};
    // Rows its ink covers, from the baseline down (negative above it).
    std::array<float, 256> inkTops{};
    std::array<float, 256> inkBottoms{};
    // The same for the two-byte characters of a double-byte code page, as they come.
    struct Wide
    {
        quint32 glyph = 0;
        double advance = 0;
        float inkTop = 0;
        float inkBottom = 0;
    };
    QHash<quint32, Wide> wide;

    SizedFace() { glyphs.fill(-1); }

    Wide find(quint32 code) const
    {
        if (ft == nullptr)
            return {};
        const quint32 glyph = ft->glyphIndex(codePage.toUnicode(code));
        const auto [top, bottom] = ft->inkRows(glyph, pixelSize, pixelSize <= LargestHintedGlyph);
        return {glyph, ft->advance(glyph, pixelSize), float(top), float(bottom)};
    }
    void lookUp(unsigned char byte)
    {
        const Wide one = find(byte);
        glyphs[byte] = one.glyph;
        advances[byte] = one.advance;
        inkTops[byte] = one.inkTop;
        inkBottoms[byte] = one.inkBottom;
    }
    const Wide &wideCharacter(quint32 code)
    {
        auto it = wide.find(code);
        if (it == wide.end())
            it = wide.insert(code, find(code));
        return it.value();
    }
};

namespace {

// Glyph tables kept at most: a few kB each.
constexpr qsizetype MostSizedFaces = 1024;

// Bytes of the face name the record can hold before its terminating 0.
constexpr int FaceNameBytes = 31;

// Everything that is derived from the installed fonts, built on first use and dropped
// with the face store's faces.
struct FontCaches
{
    int defaultPixelSize = 0;
    // Faces at a size: face file and index, and pixel size -> glyph table. Small; emptied
    // when it grows beyond MostSizedFaces.
    QHash<QString, std::shared_ptr<SizedFace>> sized;
    // Glyphs the toolkit does not keep for us: font key -> glyph -> image.
    std::shared_ptr<const FontObject> defaultFont;
};

FontCaches &caches()
{
    return fontMapper().store().derived<FontCaches>();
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
    const CodePage &page = ansiCodePage();
    const QString key = face.face.file + u'\n' + QString::number(face.face.index) + u'\n' +
                        QString::number(pixelSize) + u'\n' + QString::number(page.number());
    if (const auto it = c.sized.constFind(key); it != c.sized.cend())
        return it.value();
    auto sized = std::make_shared<SizedFace>();
    if (c.sized.size() >= MostSizedFaces)
        c.sized.clear();
    sized->ft = face.ft;
    sized->pixelSize = pixelSize;
    sized->codePage = page;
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
    const CodePage &page = ansiCodePage();
    const QString name = page.decode(QByteArrayView(bytes, length));
    // A name cut to the record stops one byte short where its 31st byte would have begun a
    // double-byte character.
    const bool fillsRecord =
        length == FaceNameBytes || (length == FaceNameBytes - 1 && page.isDoubleByte());
    const int weight = logFont.lfWeight == 0 ? 400 : logFont.lfWeight;
    const bool italic = logFont.lfItalic != 0;
    std::optional<FontChoice> choice =
        fontmapper::choose(fontmapper::resolveFamily(name, fillsRecord), weight, italic);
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
    // The rasterizer keeps a pixel size in 16 bits; a face whose cell is shorter than its em
    // may ask for more.
    pixelSize = std::clamp(pixelSize, 1, 2 * MaxFontPixels);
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
            natural = font->face->ft->averageCharWidth(pixelSize);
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
    return fontMapper().store().lasting<FontTable>();
}
} // namespace

bool FontObject::drawable() const
{
    return face->ft != nullptr;
}

QPainterPath FontObject::outline(quint32 glyph) const
{
    return face->ft ? face->ft->outline(glyph, pixelSize) : QPainterPath();
}

namespace {

// The toolkit hints glyphs lightly up to the size it keeps images of, and fills the outlines
// of larger ones; at a device pixel ratio the size is the device size.
GlyphStyle styleOf(double pixelSize, double xScale, bool syntheticItalic, int emboldening)
{
    GlyphStyle style;
    style.pixelSize = pixelSize;
    style.xScale = xScale;
    style.slant = syntheticItalic ? SyntheticSlant : 0.0;
    style.emboldening = emboldening;
    style.hinted = pixelSize <= LargestHintedGlyph;
    return style;
}

} // namespace

GlyphStyle FontObject::glyphStyle() const
{
    return styleOf(pixelSize, xScale, syntheticItalic, emboldening);
}

GlyphStyle DeviceFont::glyphStyle() const
{
    return styleOf(pixelSize, xScale, syntheticItalic, emboldening);
}

std::shared_ptr<const DeviceFont> FontObject::atRatio(double ratio) const
{
    for (const std::shared_ptr<const DeviceFont> &known : m_deviceFonts) {
        if (known->ratio == ratio)
            return known;
    }
    auto device = std::make_shared<DeviceFont>();
    device->face = face;
    device->ratio = ratio;
    device->xScale = xScale;
    device->syntheticItalic = syntheticItalic;
    if (ratio == 1.0) {
        device->pixelSize = pixelSize;
        device->emboldening = emboldening;
        device->underlineTop = underlineTop;
        device->underlineThickness = underlineThickness;
        device->strikeoutTop = strikeoutTop;
        device->strikeoutThickness = strikeoutThickness;
        device->key = key;
    } else {
        // The figures the font takes from its face, taken again at the device size.
        device->pixelSize = pixelSize * ratio;
        if (syntheticBold)
            device->emboldening = std::max(1, static_cast<int>(std::lround(emboldening * ratio)));
        const FaceMetrics &m = face->metrics;
        const double scale = device->pixelSize / m.unitsPerEm;
        device->underlineThickness = std::max(1.0, std::round(m.underlineThickness * scale));
        device->underlineTop = std::max(1.0, std::round(-m.underlinePosition * scale));
        device->strikeoutThickness = std::max(1.0, std::round(m.strikeoutSize * scale));
        device->strikeoutTop = m.strikeoutPosition * scale;
        // Everything a device font draws follows from the font's own key and the ratio.
        device->key = key + QStringLiteral("\n@") + QString::number(ratio, 'g', 17);
    }
    m_deviceFonts.push_back(device);
    return device;
}

quint32 FontObject::glyph(quint32 code) const
{
    if (code > 0xFF)
        return sized->wideCharacter(code).glyph;
    if (sized->glyphs[code] < 0)
        sized->lookUp(code);
    return static_cast<quint32>(sized->glyphs[code]);
}

std::pair<double, double> FontObject::inkRows(quint32 code) const
{
    if (code > 0xFF) {
        const SizedFace::Wide &one = sized->wideCharacter(code);
        return {one.inkTop, one.inkBottom};
    }
    if (sized->glyphs[code] < 0)
        sized->lookUp(code);
    return {sized->inkTops[code], sized->inkBottoms[code]};
}

int FontObject::measure(quint32 code) const
{
    const auto whole = [this](double advance) {
        return std::max(0, static_cast<int>(std::lround(advance * xScale)) + emboldening);
    };
    if (code > 0xFF)
        return whole(sized->wideCharacter(code).advance);
    if (sized->glyphs[code] < 0)
        sized->lookUp(code);
    m_advances[code] = whole(sized->advances[code]);
    return m_advances[code];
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

std::shared_ptr<const FontObject> sharedFontForHandle(HFONT font)
{
    FontTable &table = fontTable();
    const auto it = table.fonts.find(font);
    return it == table.fonts.end() ? nullptr : it->second;
}

std::shared_ptr<const FontObject> sharedDefaultFontObject()
{
    FontCaches &c = caches();
    if (!c.defaultFont || !(c.defaultFont->sized->codePage == ansiCodePage()))
        c.defaultFont = makeFont(LOGFONT{});
    if (!c.defaultFont) {
        // No font can be drawn at all: a font without glyphs keeps drawing harmless.
        static const std::shared_ptr<const FontObject> none = [] {
            auto f = std::make_shared<FontObject>();
            f->face = std::make_shared<LoadedFace>();
            f->sized = std::make_shared<SizedFace>();
            f->pixelSize = 1;
            return f;
        }();
        return none;
    }
    return c.defaultFont;
}

const FontObject &defaultFontObject()
{
    return *sharedDefaultFontObject();
}

} // namespace gv
