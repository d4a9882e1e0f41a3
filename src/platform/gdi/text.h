#pragma once

#include "platform/gdi/fonts.h"

#include <QImage>
#include <QObject>
#include <QSize>

namespace gv {

// Lays out count bytes of 8-bit text one glyph after another on whole-pixel advances (no
// kerning), extra pixels after every character, and calls draw(byte index, pen x) for the
// glyphs whose origin lies between from and to; returns the pen position after the last
// character. Stops early once nothing further can come back between from and to.
template <typename Draw>
double layOutLine(const FontObject &font, double x, const char *text, qsizetype count, double extra,
                  double from, double to, Draw draw)
{
    // Double precision: no spacing or position can wrap around.
    double pen = x;
    for (qsizetype i = 0; i < count; ++i) {
        if (pen > to && extra >= 0)
            break; // advances are never negative: the rest lies further right still
        if (pen >= from && pen <= to)
            draw(i, pen);
        pen += font.advance(static_cast<unsigned char>(text[i])) + extra;
    }
    return pen;
}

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
