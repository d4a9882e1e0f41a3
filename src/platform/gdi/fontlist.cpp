/*
 * Fetches family names from the font mapper and, separately, sorts names in list-box order.
 */
#include "platform/gdi/fontlist.h"

#include "platform/gdi/fontmapper.h"

#include <algorithm>

namespace gv {

QStringList displayFontFamilies()
{
    // Blocks while the mapper builds its database, if that is not done yet.
    return fontmapper::families();
}

bool listBoxLessThan(const QString &a, const QString &b)
{
    // Equal names must give false: std::stable_sort needs a strict order.
    return QString::compare(a, b, Qt::CaseSensitive) < 0;
}

void sortLikeListBox(QStringList &names)
{
    std::stable_sort(names.begin(), names.end(), listBoxLessThan);
}

} // namespace gv
