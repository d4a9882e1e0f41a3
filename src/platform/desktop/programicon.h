#pragma once

#include <QIcon>

namespace gv {

// The program's icon (a serif "A" beside an italic "a" on a page), from the PNG sizes
// built into the program; the SVG drawing they come from is installed for the desktop.
// The images are read only when a window asks for them.
QIcon programIcon();

} // namespace gv
