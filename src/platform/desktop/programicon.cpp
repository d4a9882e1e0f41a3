#include "platform/desktop/programicon.h"

namespace gv {

QIcon programIcon()
{
    QIcon icon;
    for (int side : {16, 24, 32, 48, 64, 128}) {
        icon.addFile(QStringLiteral(":/glyvarin/icons/glyvarin-%1.png").arg(side),
                     QSize(side, side));
    }
    return icon;
}

} // namespace gv
