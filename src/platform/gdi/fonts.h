#pragma once

#include "platform/gdi/fontmapper.h"

#include <QPainterPath>
#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace gv {

// The font description record, with its 8-bit face name (at most 31 bytes and a 0).
struct LOGFONT
{
    std::int32_t lfHeight = 0;
    std::int32_t lfWidth = 0;
    std::int32_t lfEscapement = 0;
    std::int32_t lfOrientation = 0;
    std::int32_t lfWeight = 0;
    std::uint8_t lfItalic = 0;
    std::uint8_t lfUnderline = 0;
    std::uint8_t lfStrikeOut = 0;
    std::uint8_t lfCharSet = 0;
    std::uint8_t lfOutPrecision = 0;
    std::uint8_t lfClipPrecision = 0;
    std::uint8_t lfQuality = 0;
    std::uint8_t lfPitchAndFamily = 0;
    std::array<char, 32> lfFaceName{};

    friend bool operator==(const LOGFONT &, const LOGFONT &) = default;
};

// A font handle: non-zero for a live font, 0 for none or a failed creation.
using HFONT = std::uint32_t;

// How far synthetic italics lean: a quarter of a pixel to the right per pixel up.
inline constexpr double SyntheticSlant = 0.25;
// Largest pixel size whose glyphs are hinted (lightly, as the toolkit hints them); larger
// ones are rasterized from their outlines as they are.
inline constexpr int LargestHintedGlyph = 64;

// Largest cell height or average width, in pixels, that a display font may have: the
// largest size in 16 bits, so that a sample at a size of some thousands of points is still
// made (and drawn off the page as far as it reaches) rather than failed.
inline constexpr std::int32_t MaxFontPixels = 32767;

// A face at one pixel size, with the glyph and advance of every character of the code page
// as they are first needed. Shared by the fonts of that face and size.
struct SizedFace;

// A font as a surface with a device pixel ratio draws it: the same face at the font's pixel
// size times the ratio, hinted at that size, with the styles' figures in device pixels. The
// font's layout (advances, cell, spacing) stays in logical pixels; only the glyphs and lines
// are made finer. At ratio 1 every figure is the font's own.
struct DeviceFont
{
    std::shared_ptr<const LoadedFace> face;
    double ratio = 1.0;
    double pixelSize = 0; // device pixels per em
    double xScale = 1.0;  // the font's own: the width scales with the ratio
    bool syntheticItalic = false;
    int emboldening = 0;     // device pixels
    double underlineTop = 1; // below the baseline, whole device pixels
    double underlineThickness = 1;
    double strikeoutTop = 0; // above the baseline
    double strikeoutThickness = 1;
    QString key; // names face, device size and styles: device fonts with equal keys draw alike

    // How the glyphs are rasterized at the device size.
    GlyphStyle glyphStyle() const;
};

// A real font: one face of one file at one pixel size, as CreateFontIndirectA made it.
// Every figure is in pixels.
struct FontObject
{
    std::shared_ptr<const LoadedFace> face;
    std::shared_ptr<SizedFace> sized;
    int pixelSize = 0;   // pixels per em
    double xScale = 1.0; // horizontal scaling that meets the requested average width
    bool syntheticBold = false;
    bool syntheticItalic = false;
    bool underline = false;
    bool strikeOut = false;
    int ascent = 0;  // cell top to baseline
    int descent = 0; // baseline to cell bottom
    int externalLeading = 0;
    int emboldening = 0;     // pixels added to every stroke and advance by synthetic bold
    double underlineTop = 1; // below the baseline, whole pixels
    double underlineThickness = 1;
    double strikeoutTop = 0; // above the baseline
    double strikeoutThickness = 1;
    QString key; // names face, size and styles: fonts with equal keys draw alike

    int cellHeight() const { return ascent + descent; }
    const QString &family() const { return face->family; }
    // False for a font without glyphs (no face could be loaded).
    bool drawable() const;
    // A glyph's outline at the font's size, unscaled and unslanted, from the baseline.
    QPainterPath outline(quint32 glyph) const;
    // How the font's glyphs are rasterized: size, scaling, slant, emboldening and hinting.
    GlyphStyle glyphStyle() const;
    // The glyph and the advance (whole pixels, scaling and emboldening included) of a
    // character of the 8-bit code page: a byte, or lead byte x 256 + trail byte (see
    // CodePage::characterAt).
    quint32 glyph(quint32 code) const;
    // The rows the glyph of a character covers, top and bottom, from the baseline down (the
    // top is negative above it), unscaled and unslanted: neither changes them.
    std::pair<double, double> inkRows(quint32 code) const;
    int advance(quint32 code) const
    {
        const int known = code < m_advances.size() ? m_advances[code] : -1;
        return known >= 0 ? known : measure(code);
    }
    // This font as a surface of a device pixel ratio (above 0) draws it; made once for
    // each ratio and kept with the font.
    std::shared_ptr<const DeviceFont> atRatio(double ratio) const;

private:
    int measure(quint32 code) const;

    mutable std::vector<std::shared_ptr<const DeviceFont>> m_deviceFonts;

    mutable std::array<int, 256> m_advances = filledWith(-1);

    static constexpr std::array<int, 256> filledWith(int value)
    {
        std::array<int, 256> a{};
        for (int &v : a)
            v = value;
        return a;
    }
};

// Makes the font a record asks for. The face name names a Windows family (see
// fontmapper::resolveFamily); the weight (0: normal) picks the regular member below 550 and
// the bold one from 550, lfItalic the italic member; a member the family lacks is
// synthesized. lfHeight > 0 is the cell height: the pixel size is lfHeight x unitsPerEm /
// (usWinAscent + usWinDescent), rounded; lfHeight < 0 is the pixel size, 0 the default size.
// lfWidth is the average character width (OS/2 xAvgCharWidth at the pixel size; 0:
// natural), met by horizontal scaling.
//
// Returns a fresh handle, or 0 when the record asks for a height or width beyond
// MaxFontPixels or no font can be drawn at all. Handles live in one program-wide table and
// are used on the user-interface thread only.
HFONT CreateFontIndirectA(const LOGFONT &logFont);

// The font the record asks for, made without a handle: what the printer object draws with.
// nullptr where CreateFontIndirectA would fail.
std::shared_ptr<const FontObject> makeFontObject(const LOGFONT &logFont);

// Frees the font; false for a handle that is not live.
bool DeleteObject(HFONT font);

// Number of fonts created and not yet deleted: a leak shows here.
int liveFontCount();

// The font behind a live handle, or nullptr.
const FontObject *fontForHandle(HFONT font);

// The font a surface draws with when none is selected.
const FontObject &defaultFontObject();

// The same two, shared: a drawing that is finished later keeps the font it was given.
std::shared_ptr<const FontObject> sharedFontForHandle(HFONT font);
std::shared_ptr<const FontObject> sharedDefaultFontObject();

} // namespace gv
