#pragma once

#include "platform/base/codepage.h"
#include "platform/gdi/fonts.h"

#include <QImage>
#include <QObject>
#include <QRegion>
#include <QSize>

#include <memory>
#include <optional>
#include <vector>

class QPainter;

namespace gv {

// Lays out count bytes of 8-bit text in a code page one glyph after another on whole-pixel
// advances (no kerning), extra pixels after every character (a double-byte character is
// one), and calls draw(character code, pen x) for the glyphs whose origin lies between
// from and to; returns the pen position after the last character. Stops early once nothing
// further can come back between from and to.
template <typename Draw>
double layOutLine(const FontObject &font, const CodePage &page, double x, const char *text,
                  qsizetype count, double extra, double from, double to, Draw draw)
{
    // Double precision: no spacing or position can wrap around.
    double pen = x;
    const bool pairs = page.isDoubleByte();
    for (qsizetype i = 0; i < count;) {
        if (pen > to && extra >= 0)
            break; // advances are never negative: the rest lies further right still
        quint32 code = static_cast<unsigned char>(text[i]);
        int length = 1;
        if (pairs) {
            const AnsiCharacter c = page.characterAt(QByteArrayView(text, count), i);
            code = c.code;
            length = c.length;
        }
        if (pen >= from && pen <= to)
            draw(code, pen);
        pen += font.advance(code) + extra;
        i += length;
    }
    return pen;
}

// A picture box's persistent drawing surface: an image that keeps what is drawn until it
// is cleared, with the drawing state the GDI calls act on. Widgets paint it as it is;
// tests read its pixels.
//
// The surface is sized and drawn on in logical pixels, and holds device pixels: its image is
// the logical size times the device pixel ratio, and text is laid out on logical pixels but
// rasterized at the device size, each glyph's origin on a whole device pixel. At a ratio of
// 1 the two are one. A new ratio draws what the surface shows again at the new resolution.
//
// Text is laid out when it is drawn, but put into the image only when someone looks at
// that part of it: a page taller than its window costs no more than the part in view, and
// the rest is filled in when it is scrolled into view. Every pixel comes out exactly as if
// each drawing had gone into the image at once, in the order the drawings came. A clear
// followed by the same drawing as before (a page redrawn unchanged) leaves the image as it
// is.
class DrawingSurface : public QObject
{
    Q_OBJECT
public:
    explicit DrawingSurface(QSize pixels = {}, QObject *parent = nullptr);
    ~DrawingSurface() override;

    // The size in logical pixels.
    QSize size() const { return m_size; }
    // New size in logical pixels; the drawing is kept where it fits, new area is white.
    void resize(QSize pixels);
    // Clears to the white background.
    void clear();

    double devicePixelRatio() const { return m_ratio; }
    // Device pixels per logical pixel (above 0). The image takes the new resolution and what
    // was drawn since the last clear is drawn again at it.
    void setDevicePixelRatio(double ratio);
    // The device pixels that cover a rectangle of logical pixels, within the image.
    QRect deviceRect(const QRect &area) const;

    // The drawing, whole, in device pixels: the image's device pixel ratio is the surface's.
    const QImage &image() const;
    // The image with the drawing complete within area (logical pixels, covered as
    // deviceRect covers it); elsewhere it may not be drawn yet. What a widget showing part
    // of the surface paints.
    const QImage &image(const QRect &area) const;

    // True when everything drawn since the last clear put back just the image that was
    // there before it (a page drawn again unchanged): nothing needs repainting. Asked once
    // the drawing is done; false after any other change.
    bool redrawnAsShown() const;

    HFONT selectedFont() const { return m_font; }
    int textCharacterExtra() const { return m_charExtra; }

signals:
    // The image changed; a widget showing it repaints.
    void changed();

private:
    friend HFONT SelectObject(DrawingSurface &, HFONT);
    friend int SetTextCharacterExtra(DrawingSurface &, int);
    friend bool TextOutA(DrawingSurface &, int, int, const char *, int);

    struct OwedText; // a line of text laid out, not yet drawn everywhere
    // What the image is drawn from since the surface was last cleared: the white still to
    // fill and the lines, oldest first, each with the part of it still owed.
    struct Drawing
    {
        QRegion unfilled;
        std::vector<std::unique_ptr<OwedText>> lines;
        bool whole = true; // false once lines were let go: it cannot be compared any more
    };
    void owe(std::unique_ptr<OwedText> text);
    // Compares the drawing since a clear with what the image still holds; true when they
    // are the same and the image stands.
    bool settle() const;
    void drawOwed(const QRegion &area) const;
    void drawText(QPainter &painter, const OwedText &text, const QRect &clip) const;
    QSize deviceSize(QSize logical) const;
    // Where a logical position lands on the device pixels: the nearest whole pixel.
    double toDevice(double logical) const;
    // The device pixels a line's band of logical rows may touch.
    QRect deviceBand(const QRect &band) const;

    QSize m_size;
    double m_ratio = 1.0;
    mutable QImage m_image;
    mutable Drawing m_drawing;
    // After a clear, what the image still holds, until the new drawing is known to differ
    // from it: a page drawn again just as it was is not drawn again.
    mutable std::optional<Drawing> m_shown;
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

// Draws count bytes of 8-bit text in the process's code page in black with the top of the character
// cell at y and the first character at x, in the selected font, underlined when the font is.
// Characters are placed one by one on their own advances (no kerning), each followed by
// the surface's extra character spacing, the last one included; the underline spans the
// whole advance. False for a negative count or missing text.
bool TextOutA(DrawingSurface &surface, int x, int y, const char *text, int count);

} // namespace gv
