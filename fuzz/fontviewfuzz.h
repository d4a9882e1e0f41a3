#pragma once

// What the font viewer does with a font file's bytes, for the fuzz targets: open it, lay
// out and draw its page of samples, with checks on what comes out.

#include "fontview/charactermap.h"
#include "fontview/fontdetails.h"
#include "fontview/fontfile.h"
#include "fontview/fontsheet.h"
#include "fontview/glyphtext.h"
#include "platform/base/codepage.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdlib>

namespace fuzz {

// Faces drawn per input: a collection may have hundreds, all alike for this purpose.
inline constexpr int FacesDrawn = 4;

inline void check(bool condition)
{
    if (!condition)
        std::abort();
}

inline void startGui()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz_fontview";
    static char *argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
}

// Texts the viewer shows in labels: tidied, never endless.
inline void checkLabelText(const QString &text)
{
    check(text.size() <= 1001);
    for (const QChar c : text)
        check(c.category() != QChar::Other_Control && !c.isSurrogate());
}

inline void checkRendered(const gv::RenderedText &text)
{
    check(text.advance >= 0);
    // No line is drawn much wider than the longest line the viewer allows.
    check(text.image.width() <= 3 * 16384 && text.image.height() <= 3 * 16384);
}

// Opens the bytes and draws what the viewer would draw; bitmapCodes also draws every 1252
// character of each fixed size.
inline void exerciseFont(const std::uint8_t *data, std::size_t size, bool bitmapCodes)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const gv::FontLoad load = gv::loadFontData(bytes, QStringLiteral("input"));
    check(load.ok() == load.error().isEmpty());
    if (!load.ok())
        return;
    const gv::FontDocument &doc = *load.value();
    check(doc.faceCount() >= 1 && doc.faceCount() <= gv::MaxFaces);
    check(doc.faceCount() <= doc.facesInFile());
    for (int f = 0; f < doc.faceCount(); ++f) {
        const gv::FaceInfo &info = doc.info(f);
        checkLabelText(info.family);
        checkLabelText(info.style);
        checkLabelText(info.version);
        checkLabelText(info.copyright);
        for (const gv::Strike &strike : info.strikes)
            check(strike.pixelSize > 0 && strike.pixelSize <= 1024);
    }

    // A quarter of the screen's resolution: the same layout and drawing at a sixteenth of
    // the pixels, so more inputs run in the time.
    const gv::FontSheet sheet(doc, 24, QGuiApplication::font());
    const auto &lines = sheet.lines();
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].face < FacesDrawn)
            checkRendered(sheet.rendered(int(i)));
    }
    // The top of the page, as the window first shows it.
    QImage page(320, 240, QImage::Format_RGB32);
    QPainter painter(&page);
    sheet.paint(painter, page.rect());
    painter.end();

    for (int f = 0; f < doc.faceCount() && f < FacesDrawn; ++f) {
        const gv::FaceInfo &info = doc.info(f);
        // The Details page (fontconfig reads the face too) and the Characters page: the top
        // of the grid, and the first and last characters drawn large.
        for (const gv::Detail &detail : gv::faceDetails(doc, f))
            check(!detail.value.isEmpty());
        const gv::CharacterGrid grid(doc, f, 2);
        QImage cells(160, 120, QImage::Format_RGB32);
        QPainter cellPainter(&cells);
        grid.paint(cellPainter, cells.rect(), cells.width(), 0);
        cellPainter.end();
        if (grid.count() > 0) {
            check(grid.large(0, 64).size() == QSize(64, 64));
            check(grid.large(grid.count() - 1, 64).size() == QSize(64, 64));
            gv::describeCharacter(grid.at(grid.count() - 1).code, grid.codes());
        }
        if (bitmapCodes) {
            QByteArray all;
            for (int b = 1; b < 256; ++b)
                all.append(char(b));
            const QString text = gv::fromAnsi(all);
            for (const gv::Strike &strike : info.strikes)
                checkRendered(gv::renderText(doc.face(f), info.codes, {0, strike.index}, text));
        } else if (info.scalable) {
            // The smallest size and a middle one, with characters outside the basic ones and
            // both directions (shaped), and at a fractional scale of device pixels.
            const QString text =
                QStringLiteral("\u00A9\u20AC\uF041\U0001F600 Ag \u0627\u0644\u0639 12 fi");
            checkRendered(gv::renderText(doc.face(f), info.codes, {1, -1}, text));
            checkRendered(gv::renderText(doc.face(f), info.codes, {20, -1}, text));
            checkRendered(gv::renderText(doc.face(f), info.codes, {20, -1, 1.5}, text));
        }
    }
}

} // namespace fuzz
