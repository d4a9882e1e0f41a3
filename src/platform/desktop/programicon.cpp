/*
 * Builds one QIcon holding a pixmap for each entry of the built-in pixel tables.
 */
#include "platform/desktop/programicon.h"

#include <QImage>
#include <QPixmap>

namespace gv {

QIcon programIcon()
{
    QIcon icon;
    for (int i = 0; i < ProgramIconImagesCount; ++i) {
        const IconImage &size = ProgramIconImages[i];
        // The image uses the table's memory in place, so the pixels must outlive it.
        const QImage image(reinterpret_cast<const uchar *>(size.pixels), size.width, size.height,
                           QImage::Format_ARGB32_Premultiplied);
        icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

} // namespace gv
