#include "fontlist.h"

#include <QFontDatabase>

namespace gv {

QStringList displayFontFamilies()
{
    // First cut; the generic aliases still need filtering out.
    return QFontDatabase::families();
}

} // namespace gv
