#pragma once

#include <QString>
#include <QStringList>

namespace gv {

// The font families offered for the display: every Windows family of the fonts fontconfig
// offers that can be drawn, once each, by its plain name (see fontmapper). Not sorted: the
// font list box sorts.
QStringList displayFontFamilies();

// The order of a sorted list box (a QListWidget with sorting on): plain comparison of the
// UTF-16 code units, so case matters and "Zed" comes before "abc".
bool listBoxLessThan(const QString &a, const QString &b);
void sortLikeListBox(QStringList &names);

} // namespace gv
