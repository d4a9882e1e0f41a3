#pragma once

#include <QIcon>

namespace gv {

// One size of the program's icon: premultiplied ARGB pixels, row by row.
struct IconImage
{
    int width;
    int height;
    const quint32 *pixels;
};

// The icon's sizes, made by the build from the PNG files in data/icons/png.
extern const IconImage ProgramIconImages[];
extern const int ProgramIconImagesCount;

// The program's icon (a serif "A" beside an italic "a" on a page), in the sizes built into
// the program as pixels: nothing is decoded when a window takes it. The SVG drawing they
// come from is installed for the desktop.
QIcon programIcon();

} // namespace gv
