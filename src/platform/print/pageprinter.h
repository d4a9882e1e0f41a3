#pragma once

#include "platform/base/errors.h"
#include "platform/gdi/fonts.h"
#include "platform/print/printer.h"

#include <QByteArray>
#include <QPointF>
#include <QString>

#include <memory>
#include <vector>

class QPagedPaintDevice;

namespace gv {

// The printer object over a paged paint device (a QPrinter, a QPdfWriter). Fonts come from
// the same font mapper as the screen's (a font size is the em height, as a printer font's
// is); lines are laid out on pages as they are printed, one cell height and the font's
// external leading apart; a line
// that would run past the bottom of the printable area goes to the top of a new page, at
// y = 0 as on the first page. Nothing is painted before EndDoc: the pages are painted onto
// the device in one go then, so a document that is abandoned (KillDoc, or the object going
// away first) never reaches the printer and leaves no half document behind.
class PagePrinter : public Printer
{
public:
    // The font a new printer object starts with, before the program sets one.
    static inline const QString DefaultFontName = QStringLiteral("Arial");
    static constexpr double DefaultFontSize = 10;
    // The sizes the printer settles on: smaller ones print at the smallest, larger ones at
    // the largest.
    static constexpr double MinFontSize = 1;
    static constexpr double MaxFontSize = 2160;

    explicit PagePrinter(QPagedPaintDevice &device);
    ~PagePrinter() override;

    Err setScaleLeft(double twips) override;
    Err setScaleTop(double twips) override;
    Err setCurrentX(double twips) override;
    Err setCurrentY(double twips) override;
    Err setFontName(const QString &name) override;
    Err setFontSize(double points) override;
    Err setFontBold(bool on) override;
    Err setFontUnderline(bool on) override;
    Err setFontItalic(bool on) override;
    Err printLine(const QString &text) override;
    Err endDoc() override;
    Err killDoc() override;

    double currentX() const { return m_currentX; }
    double currentY() const { return m_currentY; }
    // The font size as the printer settled it, in points.
    double fontSize() const { return m_fontSize; }
    // The font the next line prints in, at the device's resolution; nullptr when none can be
    // made.
    std::shared_ptr<const FontObject> fontObject() const;
    // Pages of the document begun so far; 0 when none is begun.
    int pageCount() const;

protected:
    // Called at EndDoc before painting begins and after it ended, for a subclass that
    // prepares the device's output (a file to write, a job to send). finishOutput learns
    // whether painting succeeded; both return 0 or an error number.
    virtual Err beginOutput() { return Err::None; }
    virtual Err finishOutput(bool painted) { return painted ? Err::None : Err::PrinterError; }

private:
    struct Line
    {
        int page = 0;
        QPointF baseline; // device pixels, from the printable area's top-left corner
        std::shared_ptr<const FontObject> font;
        double scale = 1; // device pixels per pixel of the font
        QByteArray text;  // in the 8-bit code page, like every text the program draws
    };

    void discard();
    Err paint();

    QPagedPaintDevice &m_device;
    double m_scaleLeft = 0;
    double m_scaleTop = 0;
    double m_currentX = 0;
    double m_currentY = 0;
    QString m_fontName = DefaultFontName;
    double m_fontSize = DefaultFontSize;
    bool m_bold = false;
    bool m_underline = false;
    bool m_italic = false;

    bool m_begun = false;
    int m_page = 0;
    int m_linesOnPage = 0;
    std::vector<Line> m_lines;
};

} // namespace gv
