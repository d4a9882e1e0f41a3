#pragma once

#include "fontfile.h"
#include "glyphtext.h"

#include <QFont>
#include <QPainter>
#include <QString>

#include <optional>
#include <vector>

namespace gv {

// The sizes, in points, of the sample sentence's waterfall.
inline constexpr int WaterfallPoints[] = {12, 18, 24, 36, 48, 60, 72};
// The character set at the top of each face: small letters, capitals, digits and
// punctuation, a line each so that all of it fits beside the window's edge.
inline const QString CharacterLines[] = {
    QStringLiteral("abcdefghijklmnopqrstuvwxyz"),
    QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ"),
    QStringLiteral("0123456789 .,:;!?&@#$%*()[]/-+=\u201C\u201D"),
};
inline const QString SampleSentence =
    QStringLiteral("The quick brown fox jumps over the lazy dog.");

// The size a waterfall line is labelled with, alike for every kind of face: "12 pt".
QString pointsLabel(double points);

// The page of samples the viewer shows for a font file: for each face a heading that names
// it (with its size for a bitmap face), the character set, and the sample sentence at
// each size (the waterfall sizes for an outline face, the face's own sizes for a bitmap
// face). Bitmap faces are drawn enlarged by a whole factor, pixel for pixel, when asked.
// The page is laid out at once and each line drawn the first time it is painted, so a
// large collection opens quickly.
class FontSheet
{
public:
    struct Line
    {
        enum Kind
        {
            Heading,
            Text
        };
        Kind kind = Text;
        int face = 0;
        FaceSize size;
        QString label; // left of a text line: its size
        QString text;
        int top = 0;
        int height = 0;
        int baseline = 0; // from top
        int width = 0;    // estimated, of the text alone
        int zoom = 1;     // the rendered text is drawn this many times larger
        int right = 0;    // where the line ends on the page, with room after it
    };

    // dpi converts points to pixels; labelFont draws headings and size labels; bitmapZoom
    // (1 to 3) enlarges the bitmap faces.
    FontSheet(const FontDocument &document, double dpi, const QFont &labelFont, int bitmapZoom = 1);

    QSize size() const { return m_size; }
    // The page's width when the lines wider than limit are let go: what a window as wide as
    // the screen can show of it uncut.
    int widthWithin(int limit) const;
    int bitmapZoom() const { return m_bitmapZoom; }
    const std::vector<Line> &lines() const { return m_lines; }
    // Paints the part of the page within exposed, on white.
    void paint(QPainter &painter, const QRect &exposed) const;
    // The line drawn as it is painted (rendered now if it was not yet).
    const RenderedText &rendered(int line) const;

private:
    // The line drawn at least as far as right, in its own pixels.
    const RenderedText &rendered(int line, int right) const;

    const FontDocument &m_document;
    QFont m_labelFont;
    QFont m_headingFont;
    int m_textLeft = 0;
    int m_bitmapZoom = 1;
    QSize m_size;
    std::vector<Line> m_lines;
    mutable std::vector<std::optional<RenderedText>> m_rendered;
};

} // namespace gv
