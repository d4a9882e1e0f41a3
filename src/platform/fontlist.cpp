#include "fontlist.h"

#include <QFontDatabase>

#include <algorithm>

namespace gv {

bool isGenericFamilyAlias(const QString &family)
{
    // Registered by Qt's fontconfig database for the generic families; they name no font
    // of their own.
    return family == u"Sans Serif" || family == u"Serif" || family == u"Monospace";
}

QStringList displayFontFamilies()
{
    const QStringList all = QFontDatabase::families();
    QStringList families;
    families.reserve(all.size());
    for (const QString &family : all) {
        if (family.isEmpty() || isGenericFamilyAlias(family) ||
            QFontDatabase::isPrivateFamily(family))
            continue;
        families.append(family);
    }
    return families;
}

bool listBoxLessThan(const QString &a, const QString &b)
{
    return QString::compare(a, b, Qt::CaseSensitive) < 0;
}

void sortLikeListBox(QStringList &names)
{
    std::stable_sort(names.begin(), names.end(), listBoxLessThan);
}

} // namespace gv
