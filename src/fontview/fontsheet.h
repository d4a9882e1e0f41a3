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
inline const QString AlphabetLine =
    QStringLiteral("abcdefghijklmnopqrstuvwxyz ABCDEFGHIJKLMNOPQRSTUVWXYZ 0123456789 .,:;!?&");
inline const QString SampleSentence =
    QStringLiteral("The quick brown fox jumps over the lazy dog.");

// The page of samples the viewer shows for a font file: for each face a heading, the
// alphabet and digits, and the sample sentence at each size (the waterfall sizes for an
// outline face, the face's own sizes for a bitmap face). The page is laid out at once
// and each line drawn the first time it is painted, so a large collection opens quickly.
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
    };

    // dpi converts points to pixels; labelFont draws headings and size labels.
    FontSheet(const FontDocument &document, double dpi, const QFont &labelFont);

    QSize size() const { return m_size; }
    const std::vector<Line> &lines() const { return m_lines; }
    // Paints the part of the page within exposed, on white.
    void paint(QPainter &painter, const QRect &exposed) const;
    // The line drawn as it is painted (rendered now if it was not yet).
    const RenderedText &rendered(int line) const;

private:
    const FontDocument &m_document;
    QFont m_labelFont;
    QFont m_headingFont;
    int m_textLeft = 0;
    QSize m_size;
    std::vector<Line> m_lines;
    mutable std::vector<std::optional<RenderedText>> m_rendered;
};

} // namespace gv
