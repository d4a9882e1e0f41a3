/*
 * Lays out the sample page of a font file and draws its text lines when they are needed.
 * sheetTexts decides which lines a face gets, and both the page layout and the background drawing
 * go through it, so their sizes and texts can be matched. layOut turns these lines into positions
 * in page pixels and leaves one empty slot for each. paint then fills the slots of the exposed
 * lines through rendered, which asks LinesAhead first and otherwise renders the line itself. The
 * slots and their scale change even in const calls, so painting is not a read-only use of the
 * sheet.
 */
#include "fontsheet.h"

#include "platform/base/threads.h"

#include <QFontMetrics>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>

namespace gv {

namespace {

// The first three are page pixels, independent of the screen's scale; AlphabetPoints is in points
// and goes through the dpi.
constexpr int Margin = 16;
constexpr int LineGap = 6;
constexpr int FaceGap = 24;
constexpr int AlphabetPoints = 24;

// "13 px, 10 pt" for each fixed size of a face.
QString strikeSizes(const QList<Strike> &strikes)
{
    QStringList sizes;
    for (const Strike &strike : strikes)
        sizes.append(
            QStringLiteral("%1 px, %2").arg(strike.pixelSize).arg(pointsLabel(strike.points)));
    return sizes.join(QStringLiteral("; "));
}

} // namespace

QFont headingFont(const QFont &base)
{
    QFont heading = base;
    heading.setBold(true);
    // A font whose size was set in pixels reports a point size of -1, hence the fixed 12; a 10 pt
    // base gives 14.
    heading.setPointSizeF(base.pointSizeF() > 0 ? base.pointSizeF() * 1.4 : 12);
    return heading;
}

QString pointsLabel(double points)
{
    // Three significant digits without trailing zeros: 12.0 gives "12 pt" and 10.5 gives "10.5
    // pt".
    return QStringLiteral("%1 pt").arg(QString::number(points, 'g', 3));
}

std::vector<SheetText> sheetTexts(const FontDocument &document, int face, double dpi,
                                  const SampleSet &samples, const QString &sampleText, double scale)
{
    if (dpi <= 0)
        dpi = 96;
    std::vector<SheetText> texts;
    const FaceInfo &info = document.info(face);
    const QString &sentence = sampleText.isEmpty() ? samples.sentence : sampleText;
    if (info.scalable) {
        // A point is 1/72 inch, so 12 points at 96 dpi are 16 pixels. The floor of 1 matters
        // because applyFaceSize refuses a size of 0.
        const auto pixels = [&](int points) {
            return std::max(1, int(std::lround(points * dpi / 72.0)));
        };
        // Strike -1 marks an outline size; from 0 up it is the index of a fixed size, and
        // applyFaceSize then ignores the pixel size, which is why the bitmap branch can leave that
        // at 0.
        for (const QString &characters : samples.characterLines)
            texts.push_back({{pixels(AlphabetPoints), -1, scale}, QString(), characters, false});
        for (const int points : WaterfallPoints)
            texts.push_back({{pixels(points), -1, scale}, pointsLabel(points), sentence, true});
    } else if (!info.strikes.isEmpty()) {
        // A bitmap face cannot be scaled: its own sizes make the waterfall.
        for (const QString &characters : samples.characterLines)
            texts.push_back({{0, info.strikes.first().index}, QString(), characters, false});
        for (const Strike &strike : info.strikes)
            texts.push_back({{0, strike.index}, pointsLabel(strike.points), sentence, true});
    }
    // Empty for a face that is neither scalable nor has fixed sizes: its part of the page is the
    // heading alone.
    return texts;
}

LinesAhead::LinesAhead(const QByteArray &data, double dpi, int width, double scale)
{
    // Everything is captured by value, because the constructor returns while the drawing still
    // runs and the caller's variables may be gone by then.
    m_drawing = asyncAside([data, dpi, width, scale] {
        std::vector<Line> lines;
        const FontLoad twin = loadFontData(data, QString());
        // A file that does not load yields no lines; take then finds nothing and the sheet renders
        // for itself.
        if (!twin.ok() || twin.value()->faceCount() == 0)
            return lines;
        const FontDocument &document = *twin.value();
        // The face's map chooses the samples here; fontconfig is the window's to ask.
        const SampleSet samples = samplesForFace(document, 0, false);
        // Page pixels to device pixels: 1920 at scale 1.5 is 2880. The bound is applied while the
        // value is still a double, so that the conversion to int cannot overflow.
        const int deviceWidth = int(std::min<double>(width * scale, 1 << 20));
        for (const SheetText &text : sheetTexts(document, 0, dpi, samples, QString(), scale)) {
            lines.push_back({text.size, text.text,
                             renderText(document.face(0), document.info(0).codes, text.size,
                                        text.text, deviceWidth)});
        }
        return lines;
    });
}

LinesAhead::~LinesAhead()
{
    // The future is no longer valid once take has fetched the result, so there is a wait only if
    // nobody asked for a line.
    if (m_drawing.valid())
        m_drawing.wait();
}

std::optional<RenderedText> LinesAhead::take(int face, const FaceSize &size, const QString &text)
{
    // get blocks until the drawing ends and empties the future, so this happens on the first call
    // only; later calls search m_lines.
    if (m_drawing.valid())
        m_lines = m_drawing.get();
    if (face != 0)
        return std::nullopt;
    for (Line &line : m_lines) {
        if (line.drawn && line.size == size && line.text == text) {
            std::optional<RenderedText> drawn = std::move(line.drawn);
            // Moving out of an optional leaves it engaged, so without the reset a second request
            // would be handed an emptied drawing.
            line.drawn.reset();
            return drawn;
        }
    }
    return std::nullopt;
}

// The document is kept by reference and must outlive the sheet. Values out of range are replaced
// here, since layOut divides by the scale.
FontSheet::FontSheet(const FontDocument &document, double dpi, const QFont &labelFont,
                     int bitmapZoom, std::shared_ptr<LinesAhead> ahead, double scale,
                     std::vector<SampleSet> samples)
    : m_document(document), m_dpi(dpi > 0 ? dpi : 96), m_labelFont(labelFont),
      m_headingFont(headingFont(labelFont)), m_bitmapZoom(std::clamp(bitmapZoom, 1, 3)),
      m_scale(std::isfinite(scale) && scale > 0 ? scale : 1.0), m_samples(std::move(samples)),
      m_ahead(std::move(ahead))
{
    const QFontMetrics labelMetrics(m_labelFont);
    m_textLeft = Margin + labelMetrics.horizontalAdvance(QStringLiteral("000 pt")) + Margin;
    // layOut indexes the samples by face, so a list of any other length, the empty default
    // included, is discarded and chosen anew.
    if (m_samples.size() != size_t(m_document.faceCount())) {
        m_samples.clear();
        for (int face = 0; face < m_document.faceCount(); ++face)
            m_samples.push_back(samplesForFace(m_document, face));
    }
    // With equal scales the first painting at the page's own scale does not throw the slots away.
    m_renderedScale = m_scale;
    layOut();
}

void FontSheet::setSampleText(const QString &text)
{
    if (text == m_sampleText)
        return;
    m_sampleText = text;
    // The character lines keep what was drawn of them.
    const std::vector<Line> before = std::move(m_lines);
    std::vector<std::optional<RenderedText>> drawn = std::move(m_rendered);
    m_lines.clear();
    layOut();
    // Comparing by index works because the sample text changes neither the number nor the order of
    // the lines. Waterfall lines whose text changed stay empty and are rendered when next painted.
    // What is kept still fits m_renderedScale, which layOut leaves alone.
    for (size_t i = 0; i < m_lines.size() && i < before.size(); ++i) {
        if (before[i].face == m_lines[i].face && before[i].text == m_lines[i].text &&
            before[i].size == m_lines[i].size)
            m_rendered[i] = std::move(drawn[i]);
    }
}

void FontSheet::layOut()
{
    const QFontMetrics labelMetrics(m_labelFont);
    const QFontMetrics headingMetrics(m_headingFont);
    // Device pixels to page pixels, rounded up so that nothing is cut: at scale 1.25, 20 become 16
    // and 21 become 17. The tiny subtraction keeps a rounding error in the division from adding a
    // whole pixel.
    const auto upTo = [this](qint64 devicePixels) {
        return int(std::ceil(double(devicePixels) / m_scale - 1e-9));
    };

    int y = Margin;
    int width = 0;
    const auto addText = [&](int face, const FaceSize &size, const QString &label,
                             const QString &text) {
        const FaceInfo &info = m_document.info(face);
        FT_Face ftFace = m_document.face(face);
        const int zoom = info.scalable ? 1 : m_bitmapZoom;
        // Outlines take the room they take at 1x at any scale: the page's geometry is in
        // pixels, whatever the screen's device pixels.
        FaceSize plain = size;
        plain.scale = 1.0;
        LineMetrics metrics = measureText(ftFace, info.codes, plain, text);
        if (!info.scalable) {
            // Whole device pixels for each of the font's pixels: at a fractional scale a
            // little more or less room than the zoom alone.
            const int factor = bitmapFactor(m_scale, zoom);
            // At scale 1.25 and zoom 2 the factor is 2.5 rounded to 3, so an ascent of 11 covers
            // 33 device pixels and needs 27 page pixels, not the 22 of the zoom alone.
            metrics.ascent = upTo(qint64(metrics.ascent) * factor);
            metrics.descent = upTo(qint64(metrics.descent) * factor);
            metrics.width = upTo(qint64(metrics.width) * factor);
        }
        Line line;
        line.zoom = zoom;
        line.kind = Line::Text;
        line.face = face;
        // The size with its scale is stored, not the plain one used for measuring, as rendering
        // needs the scale.
        line.size = size;
        line.label = label;
        line.text = text;
        line.top = y;
        // Label and text share one baseline, so the line takes the larger ascent and descent of
        // the two and a label fits beside tiny text.
        line.baseline = std::max(metrics.ascent, labelMetrics.ascent());
        line.height = line.baseline + std::max(metrics.descent, labelMetrics.descent());
        line.width = metrics.width;
        // measureText adds up unhinted advances without shaping, so the drawn line can come out
        // wider; a twentieth is added for that, 400 becoming 420.
        line.right = m_textLeft + metrics.width + metrics.width / 20;
        width = std::max(width, line.right);
        y += line.height + LineGap;
        m_lines.push_back(line);
    };

    m_lines.clear();
    const int faces = m_document.faceCount();
    for (int face = 0; face < faces; ++face) {
        const FaceInfo &info = m_document.info(face);
        if (face > 0)
            y += FaceGap;
        Line heading;
        heading.kind = Line::Heading;
        heading.face = face;
        heading.text = (info.family + u' ' + info.style).trimmed();
        if (heading.text.isEmpty())
            heading.text = QStringLiteral("(unnamed face)");
        if (!info.scalable && !info.strikes.isEmpty())
            heading.text += QStringLiteral(", ") + strikeSizes(info.strikes);
        if (faces > 1)
            heading.text += QStringLiteral("  \u2014  face %1 of %2").arg(face + 1).arg(faces);
        heading.top = y;
        heading.baseline = headingMetrics.ascent();
        heading.height = headingMetrics.height();
        heading.right = Margin + headingMetrics.horizontalAdvance(heading.text) + Margin;
        width = std::max(width, heading.right);
        y += heading.height + LineGap * 2;
        m_lines.push_back(heading);

        bool waterfall = false;
        for (const SheetText &text :
             sheetTexts(m_document, face, m_dpi, m_samples[size_t(face)], m_sampleText, m_scale)) {
            // Happens once per face, at its first waterfall line, since the flag starts anew with
            // each face.
            if (text.waterfall && !waterfall)
                y += LineGap; // between the character set and the waterfall
            waterfall = text.waterfall;
            addText(face, text.size, text.label, text.text);
        }
    }
    m_size = QSize(std::max(width, 200), y + Margin);
    // Slots and lines are used with the same index, so the slots are renewed whenever the lines
    // are.
    m_rendered.assign(m_lines.size(), std::nullopt);
}

// Lines ending at 300, 700 and 1500 give 700 for a limit of 1000; the result is 0 when no line
// fits.
int FontSheet::widthWithin(int limit) const
{
    int width = 0;
    for (const Line &line : m_lines) {
        if (line.right <= limit)
            width = std::max(width, line.right);
    }
    return std::min(width, m_size.width());
}

const RenderedText &FontSheet::rendered(int index, double scale) const
{
    return rendered(index, std::numeric_limits<int>::max(), scale);
}

// The reference points into the slots: a call with another scale, a fuller drawing of the same
// line or a new layout invalidates it.
const RenderedText &FontSheet::rendered(int index, int right, double scale) const
{
    if (scale != m_renderedScale) {
        // Another screen: every line is drawn anew at its pixels.
        m_rendered.assign(m_lines.size(), std::nullopt);
        m_renderedScale = scale;
    }
    std::optional<RenderedText> &slot = m_rendered[size_t(index)];
    const Line &line = m_lines[size_t(index)];
    // Only outlines follow the painter's scale; a bitmap size stays as laid out and is enlarged
    // when drawn.
    FaceSize size = line.size;
    if (size.strike < 0)
        size.scale = scale;
    if (!slot && m_ahead && line.kind == Line::Text)
        slot = m_ahead->take(line.face, size, line.text); // as far as the screen is wide
    // A line cut off at 500 is drawn again when 800 is needed, this time without a limit, so
    // scrolling sideways does not render it over and over.
    if (!slot || (!slot->complete && slot->advance < right)) {
        // The part in view, the first time; the rest when it comes into view.
        const int stopAfter = slot ? std::numeric_limits<int>::max() : right;
        if (line.kind == Line::Text)
            slot = renderText(m_document.face(line.face), m_document.info(line.face).codes, size,
                              line.text, stopAfter);
        else
            slot = RenderedText();
    }
    return *slot;
}

void FontSheet::paint(QPainter &painter, const QRect &exposed) const
{
    const double scale = deviceScale(painter);
    painter.fillRect(exposed, Qt::white);
    for (size_t i = 0; i < m_lines.size(); ++i) {
        const Line &line = m_lines[i];
        // The gap below a line counts as part of it here.
        if (line.top > exposed.bottom() || line.top + line.height + LineGap < exposed.top())
            continue;
        const int baseline = line.top + line.baseline;
        if (line.kind == Line::Heading) {
            painter.setFont(m_headingFont);
            painter.setPen(Qt::black);
            painter.drawText(Margin, baseline, line.text);
            continue;
        }
        if (!line.label.isEmpty()) {
            painter.setFont(m_labelFont);
            painter.setPen(Qt::darkGray);
            painter.drawText(Margin, baseline, line.label);
        }
        // Only as much of the line as reaches into the exposed part, in device pixels; a
        // bitmap face's pixels each a block of whole device pixels.
        const int factor = line.size.strike >= 0 ? bitmapFactor(scale, line.zoom) : 1;
        // The exposed edge in the text's own pixels. QRect's right is inclusive, hence the first +
        // 1; the last makes up for the integer division. With right 899, text from 100, scale 1.5
        // and factor 3: 800 page pixels are 1200 device pixels, giving 401.
        const int right =
            int(std::min<double>((exposed.right() + 1 - m_textLeft) * scale, 1 << 24)) / factor + 1;
        const RenderedText &text = rendered(int(i), right, scale);
        drawDeviceText(painter, QPointF(m_textLeft, baseline), text, factor);
    }
}

} // namespace gv
