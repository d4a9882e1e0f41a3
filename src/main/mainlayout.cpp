/*
 * Works out the main window's rectangle and the controls that follow it in twips, and turns such
 * rectangles into pixels. Later steps build on earlier ones: picture2's width passes to picture1
 * and from there to picture3.
 */
#include "mainlayout.h"

#include <algorithm>
#include <cmath>

namespace gv {

MainLayout computeMainLayout(int screenWidthTwips, int screenHeightTwips)
{
    MainLayout layout;
    layout.window.left = 60;
    layout.window.top = 0;
    layout.window.width =
        screenWidthTwips > 11000 ? screenWidthTwips - 720 : screenWidthTwips - 120;
    layout.window.height = screenHeightTwips - 600;

    const int width = layout.window.width;
    const int height = layout.window.height;
    layout.vscroll1 = Design::VScroll1;
    layout.picture2 = Design::Picture2;
    layout.picture1 = Design::Picture1;
    layout.picture3 = Design::Picture3;

    // A window 28080 wide puts the bar at 28080 - 255 - 360 = 27465, and the frame from 3000 gets
    // the width 24465.
    layout.vscroll1.left = width - layout.vscroll1.width - 360;
    // The frame's right edge meets the scroll bar's left edge.
    layout.picture2.width = width - layout.picture2.left - layout.vscroll1.width - 360;
    layout.picture1.width = layout.picture2.width;
    layout.picture1.left = 0;
    layout.picture1.top = 0;
    layout.picture3.width = layout.picture1.width;
    layout.picture2.height = height - layout.picture2.top - 900;
    layout.vscroll1.height = layout.picture2.height;
    return layout;
}

QRect toPixels(const TwipsRect &rect, float twipsPerPixel)
{
    // A window 2700 high gives picture2 a height of 2700 - 1860 - 900 = -60, which becomes 0 here;
    // left and top may stay negative.
    return {twipsToPixels(rect.left, twipsPerPixel), twipsToPixels(rect.top, twipsPerPixel),
            std::max(0, twipsToPixels(rect.width, twipsPerPixel)),
            std::max(0, twipsToPixels(rect.height, twipsPerPixel))};
}

} // namespace gv
