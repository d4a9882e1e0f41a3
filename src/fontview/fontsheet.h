#pragma once

#include "fontfile.h"
#include "glyphtext.h"
#include "samplescript.h"

#include <QFont>
#include <QPainter>
#include <QString>

#include <future>
#include <memory>
#include <optional>
#include <vector>

namespace gv {

// The sizes, in points, of the sample sentence's waterfall.
inline constexpr int WaterfallPoints[] = {12, 18, 24, 36, 48, 60, 72};

// The viewer's one heading font, bold and larger than base: the family name above the pages,
// the page's face headings and the character page's code share it, so that the toolkit
// loads one bold face at one size for all of them.
QFont headingFont(const QFont &base);

// The size a waterfall line is labelled with, alike for every kind of face: "12 pt".
QString pointsLabel(double points);

// One line of text on the page of a face: its size, its label ("12 pt", or none for the
// character set) and its text, in the order the page shows them: the samples' character
// lines, then the waterfall in sampleText (the samples' sentence when it is empty). scale
// is the screen's device pixels per pixel that the lines are drawn at.
struct SheetText
{
    FaceSize size;
    QString label;
    QString text;
    bool waterfall = false; // the sample sentence; the character set otherwise
};
std::vector<SheetText> sheetTexts(const FontDocument &document, int face, double dpi,
                                  const SampleSet &samples, const QString &sampleText = QString(),
                                  double scale = 1.0);

// The text lines of a file's first face drawn ahead, on a thread of their own, from a second
// opening of the same bytes (a face is no thread's to share): they are drawn while the window
// around them is made, and the window's first painting finds them ready.
class LinesAhead
{
public:
    // Draws each line of the first face at dpi, in device pixels at scale, as far as width
    // pixels at least.
    LinesAhead(const QByteArray &data, double dpi, int width, double scale = 1.0);
    ~LinesAhead();
    LinesAhead(const LinesAhead &) = delete;
    LinesAhead &operator=(const LinesAhead &) = delete;

    // The line of that face, size and text drawn ahead, handed over once (waits for the
    // drawing to end); nothing for any other line.
    std::optional<RenderedText> take(int face, const FaceSize &size, const QString &text);

private:
    struct Line
    {
        FaceSize size;
        QString text;
        std::optional<RenderedText> drawn;
    };
    std::future<std::vector<Line>> m_drawing;
    std::vector<Line> m_lines;
};

// The page of samples the viewer shows for a font file: for each face a heading that names
// it (with its size for a bitmap face), the character set, and the sample sentence at
// each size (the waterfall sizes for an outline face, the face's own sizes for a bitmap
// face), in the script the face is made for or in the user's own text. Bitmap faces are
// drawn enlarged by a whole factor, pixel for pixel, when asked.
// The page is laid out at once in pixels and each line drawn the first time it is painted,
// in the device pixels of the painter's device: glyphs rendered at the device's size, each
// image pixel on a device pixel. A bitmap face's pixels become blocks of
// round(scale x zoom) device pixels. The page is laid out for one scale; it draws sharp at
// any other too, and a new page laid out for the new scale fits bitmap faces exactly.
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
    // (1 to 3) enlarges the bitmap faces; scale is the device pixels per pixel the page is
    // laid out for. samples are each face's samples, chosen from the faces when not given.
    FontSheet(const FontDocument &document, double dpi, const QFont &labelFont, int bitmapZoom = 1,
              std::shared_ptr<LinesAhead> ahead = nullptr, double scale = 1.0,
              std::vector<SampleSet> samples = {});

    // The waterfall in the user's text; empty for each face's own sample sentence. Lays the
    // page out again.
    void setSampleText(const QString &text);
    const QString &sampleText() const { return m_sampleText; }
    const std::vector<SampleSet> &samples() const { return m_samples; }
    double scale() const { return m_scale; }

    QSize size() const { return m_size; }
    // The page's width when the lines wider than limit are let go: what a window as wide as
    // the screen can show of it uncut.
    int widthWithin(int limit) const;
    int bitmapZoom() const { return m_bitmapZoom; }
    const std::vector<Line> &lines() const { return m_lines; }
    // Paints the part of the page within exposed, on white.
    void paint(QPainter &painter, const QRect &exposed) const;
    // The line drawn as it is painted at that scale (rendered now if it was not yet).
    const RenderedText &rendered(int line, double scale = 1.0) const;

private:
    void layOut();
    // The line drawn at least as far as right, in its own device pixels.
    const RenderedText &rendered(int line, int right, double scale) const;

    const FontDocument &m_document;
    double m_dpi = 96;
    QFont m_labelFont;
    QFont m_headingFont;
    int m_textLeft = 0;
    int m_bitmapZoom = 1;
    double m_scale = 1.0;
    QString m_sampleText;
    std::vector<SampleSet> m_samples;
    QSize m_size;
    std::vector<Line> m_lines;
    // The lines as drawn, at the scale they were last painted at.
    mutable std::vector<std::optional<RenderedText>> m_rendered;
    mutable double m_renderedScale = 1.0;
    std::shared_ptr<LinesAhead> m_ahead; // lines drawn ahead, taken when first painted
};

} // namespace gv
