#include "pageprinter.h"

#include "platform/codepage.h"
#include "platform/twips.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace gv {

PagePrinter::PagePrinter(QPagedPaintDevice &device) : m_device(device) {}

PagePrinter::~PagePrinter() = default;

int PagePrinter::setScaleLeft(double twips)
{
    m_scaleLeft = twips;
    return Err::None;
}

int PagePrinter::setScaleTop(double twips)
{
    m_scaleTop = twips;
    return Err::None;
}

int PagePrinter::setCurrentX(double twips)
{
    m_currentX = twips;
    return Err::None;
}

int PagePrinter::setCurrentY(double twips)
{
    m_currentY = twips;
    return Err::None;
}

int PagePrinter::setFontName(const QString &name)
{
    m_fontName = name;
    return Err::None;
}

int PagePrinter::setFontSize(double points)
{
    if (!std::isfinite(points))
        return Err::Overflow;
    m_fontSize = std::clamp(points, MinFontSize, MaxFontSize);
    return Err::None;
}

int PagePrinter::setFontBold(bool on)
{
    m_bold = on;
    return Err::None;
}

int PagePrinter::setFontUnderline(bool on)
{
    m_underline = on;
    return Err::None;
}

int PagePrinter::setFontItalic(bool on)
{
    m_italic = on;
    return Err::None;
}

QFont PagePrinter::font() const
{
    // The family goes through the font database as it is, so fontconfig's aliases answer
    // names that are not installed ("Arial" prints in Liberation Sans).
    QFont f(m_fontName);
    f.setPointSizeF(m_fontSize);
    f.setBold(m_bold);
    f.setUnderline(m_underline);
    f.setItalic(m_italic);
    return f;
}

int PagePrinter::pageCount() const
{
    return m_begun ? m_page + 1 : 0;
}

int PagePrinter::printLine(const QString &text)
{
    const double dpiX = m_device.logicalDpiX();
    const double dpiY = m_device.logicalDpiY();
    if (dpiX <= 0 || dpiY <= 0 || m_device.height() <= 0)
        return Err::PrinterError;

    const QFont lineFont = font();
    const QFontMetricsF metrics(lineFont, &m_device);
    const double height = std::max(metrics.height(), metrics.lineSpacing());

    double y = (m_currentY - m_scaleTop) * dpiY / TwipsPerInch;
    // A page that holds nothing yet takes the line wherever it falls, so a line taller than
    // the page cannot produce page after page.
    if (m_linesOnPage > 0 && y + height > m_device.height()) {
        ++m_page;
        m_linesOnPage = 0;
        m_currentY = 0;
        y = (m_currentY - m_scaleTop) * dpiY / TwipsPerInch;
    }
    const double x = (m_currentX - m_scaleLeft) * dpiX / TwipsPerInch;

    // Printed text goes through the 8-bit code page like every text the program draws, so
    // the page shows what the screen and a sample file hold.
    m_lines.push_back({m_page, QPointF(x, y + metrics.ascent()), lineFont, fromAnsi(toAnsi(text))});
    m_begun = true;
    ++m_linesOnPage;
    m_currentX = 0;
    m_currentY += height * TwipsPerInch / dpiY;
    return Err::None;
}

int PagePrinter::endDoc()
{
    if (!m_begun)
        return Err::None; // nothing printed: no document to hand over
    const int result = paint();
    discard();
    return result;
}

int PagePrinter::killDoc()
{
    discard();
    return Err::None;
}

void PagePrinter::discard()
{
    m_lines.clear();
    m_begun = false;
    m_page = 0;
    m_linesOnPage = 0;
    m_currentX = 0;
    m_currentY = 0;
}

int PagePrinter::paint()
{
    if (const int err = beginOutput())
        return err;

    QPainter painter;
    bool painted = painter.begin(&m_device);
    if (painted) {
        painter.setPen(Qt::black);
        int page = 0;
        for (const Line &line : m_lines) {
            while (painted && page < line.page) {
                painted = m_device.newPage();
                ++page;
            }
            if (!painted)
                break;
            if (line.text.isEmpty())
                continue;
            painter.setFont(line.font);
            painter.drawText(line.baseline, line.text);
        }
        painted = painter.end() && painted;
    }
    return finishOutput(painted);
}

} // namespace gv
