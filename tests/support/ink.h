#pragma once

#include <QImage>
#include <QList>
#include <QRect>
#include <QRgb>

#include <algorithm>
#include <cmath>

namespace gv::test {

// Bounding box of every pixel that is not white between the rows top (included) and bottom
// (excluded; -1 for the image's end); empty when nothing is inked there.
inline QRect inkBounds(const QImage &image, int top = 0, int bottom = -1)
{
    if (bottom < 0 || bottom > image.height())
        bottom = image.height();
    int minX = image.width(), minY = bottom, maxX = -1, maxY = -1;
    for (int y = std::max(0, top); y < bottom; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if ((line[x] & 0xffffff) != 0xffffff) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
        }
    }
    if (maxX < 0)
        return {};
    return QRect(QPoint(minX, minY), QPoint(maxX, maxY));
}

// Whether any pixel between the rows top (included) and bottom (excluded) is not white.
inline bool hasInk(const QImage &image, int top, int bottom)
{
    return bottom > top && !inkBounds(image, top, bottom).isNull();
}

// Device columns (or rows) in which a drawing at a device pixel ratio could repeat itself:
// an image enlarged by a ratio of N/D (lowest terms, D up to 8) by whole pixels repeats
// N - D of every N columns at the same places. N for the ratio, 1 for a whole ratio of 1.
inline int ratioPeriod(double ratio)
{
    for (int d = 1; d <= 8; ++d) {
        const double n = ratio * d;
        if (std::abs(n - std::round(n)) < 1e-9)
            return std::max(1, int(std::round(n)));
    }
    return 1;
}

// For each phase of the period, how many columns (rows with byRows) of that phase differ
// from the one before them: in an image drawn at device pixels every phase has edges, in one
// enlarged from logical pixels some phases have none at all.
inline QList<int> edgesByPhase(const QImage &image, int period, bool byRows = false)
{
    QList<int> edges(period, 0);
    const int lines = byRows ? image.height() : image.width();
    for (int i = 1; i < lines; ++i) {
        bool differs = false;
        const int across = byRows ? image.width() : image.height();
        for (int j = 0; j < across && !differs; ++j) {
            const QRgb a = byRows ? image.pixel(j, i) : image.pixel(i, j);
            const QRgb b = byRows ? image.pixel(j, i - 1) : image.pixel(i - 1, j);
            differs = (a & 0xffffff) != (b & 0xffffff);
        }
        if (differs)
            ++edges[i % period];
    }
    return edges;
}

} // namespace gv::test
