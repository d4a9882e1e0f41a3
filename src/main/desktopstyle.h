#pragma once

class QStyle;

namespace gv {

// The program's look over the desktop's style: dialog buttons carry their text only, as
// the program's own buttons do (some platform themes would add a tick and a cross).
// Takes ownership of `base`.
QStyle *desktopStyle(QStyle *base);

// Puts the program's look over the application's current style.
void useDesktopStyle();

} // namespace gv
