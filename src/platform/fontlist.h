#pragma once

#include <QStringList>

namespace gv {

// The font families offered for the display, as fontconfig lists them, without the
// toolkit's generic aliases ("Sans Serif", "Serif", "Monospace"). Not sorted: the font
// list box sorts.
QStringList displayFontFamilies();

} // namespace gv
