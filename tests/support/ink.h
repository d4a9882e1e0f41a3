#pragma once

#include <QImage>
#include <QRect>
#include <QRgb>

#include <algorithm>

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

} // namespace gv::test
