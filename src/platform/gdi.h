#pragma once

#include <QFont>
#include <QImage>
#include <QObject>
#include <QSize>

#include <array>
#include <cstdint>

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

// Largest cell height or average width, in pixels, that a display font may have.
inline constexpr std::int32_t MaxFontPixels = 16384;

// Creates a real font for the record and returns a fresh handle, or 0 when the record asks
// for a height or width beyond MaxFontPixels. Handles live in one program-wide table and
// are used on the user-interface thread only.
//
// lfHeight > 0 is the cell height (ascent + descent) in pixels: the whole pixel size whose
// cell height comes closest is chosen. lfHeight < 0 is the em height, 0 the toolkit's
// default size. lfWidth is the average character width (0: natural), met by stretching.
// lfWeight keeps its 100..900 scale (0: normal). An empty face name lets the platform
// choose its default sans-serif face; a name that names no installed family and fills all
// 31 bytes of the record takes the first installed family, in list-box order, that begins
// with those bytes; any other name goes to fontconfig's substitution.
HFONT CreateFontIndirectA(const LOGFONT &logFont);

// Frees the font; false for a handle that is not live.
bool DeleteObject(HFONT font);

// Number of fonts created and not yet deleted: a leak shows here.
int liveFontCount();

// The toolkit font behind a live handle, or nullptr.
const QFont *fontForHandle(HFONT font);

// A picture box's persistent drawing surface: an image that keeps what is drawn until it
// is cleared, with the drawing state the GDI calls act on. Widgets paint it as it is;
// tests read its pixels.
class DrawingSurface : public QObject
{
    Q_OBJECT
public:
    explicit DrawingSurface(QSize pixels = {}, QObject *parent = nullptr);

    QSize size() const { return m_image.size(); }
    // New size in pixels; the drawing is kept where it fits, new area is white.
    void resize(QSize pixels);
    // Clears to the white background.
    void clear();
    const QImage &image() const { return m_image; }

    HFONT selectedFont() const { return m_font; }
    int textCharacterExtra() const { return m_charExtra; }

signals:
    // The image changed; a widget showing it repaints.
    void changed();

private:
    friend HFONT SelectObject(DrawingSurface &, HFONT);
    friend int SetTextCharacterExtra(DrawingSurface &, int);
    friend bool TextOutA(DrawingSurface &, int, int, const char *, int);

    QImage m_image;
    HFONT m_font = 0; // 0: the surface's own default font
    int m_charExtra = 0;
};

// Selects a font into the surface and returns the one selected before (0 for the
// surface's default font). Selecting 0 puts the default font back. Selecting a non-zero
// handle that is not live changes nothing and returns 0. A selected font that is deleted
// later draws as the default font.
HFONT SelectObject(DrawingSurface &surface, HFONT font);

// Sets the extra space drawn after every character, in pixels; returns the old value.
int SetTextCharacterExtra(DrawingSurface &surface, int extra);

// Draws count bytes of 8-bit (Windows-1252) text in black with the top of the character cell
// at y and the first character at x, in the selected font, underlined when the font is.
// Characters are placed one by one on their own advances (no kerning), each followed by
// the surface's extra character spacing, the last one included; the underline spans the
// whole advance. False for a negative count or missing text.
bool TextOutA(DrawingSurface &surface, int x, int y, const char *text, int count);

} // namespace gv
