#pragma once

#include <QString>
#include <QStringList>

namespace gv {

// The font families offered for the display, as fontconfig lists them, without the
// toolkit's generic aliases ("Sans Serif", "Serif", "Monospace") and without empty names.
// Not sorted: the font list box sorts.
QStringList displayFontFamilies();

// True for the names the toolkit adds on top of the installed families.
bool isGenericFamilyAlias(const QString &family);

// The order of a sorted list box (a QListWidget with sorting on): plain comparison of the
// UTF-16 code units, so case matters and "Zed" comes before "abc".
bool listBoxLessThan(const QString &a, const QString &b);
void sortLikeListBox(QStringList &names);

} // namespace gv
