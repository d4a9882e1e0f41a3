#pragma once

#include "platform/base/twips.h"

#include <QRect>

#include <array>

namespace gv {

// A position and size in twips (1440 to the inch).
struct TwipsRect
{
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    friend bool operator==(const TwipsRect &, const TwipsRect &) = default;
};

// Where the main window's controls were designed, in twips from the top-left corner of the
// window's client area (Picture1: from the inner corner of Picture2, its frame). Start-up
// replaces the values that follow the window's size: see computeMainLayout().
namespace Design {
inline constexpr TwipsRect List1{60, 120, 2715, 2595};
inline constexpr TwipsRect PropOption0{120, 2820, 675, 375};
inline constexpr TwipsRect PropOption2{900, 2820, 735, 375};
inline constexpr TwipsRect PropOption1{1680, 2850, 1275, 315};
inline constexpr TwipsRect Label1{120, 3210, 855, 255};
inline constexpr TwipsRect Fontsizebox{120, 3450, 795, 315};
inline constexpr TwipsRect Label3{120, 3900, 555, 255};
inline constexpr TwipsRect Widthbox{120, 4140, 495, 315};
inline constexpr TwipsRect Label2{900, 3900, 855, 255};
inline constexpr TwipsRect Spacingbox{900, 4140, 495, 315};
inline constexpr TwipsRect Displaybutton{1800, 4140, 975, 315};
inline constexpr TwipsRect Label5{120, 4560, 1095, 255};
inline constexpr TwipsRect Samplebox{120, 4800, 2655, 315};
inline constexpr TwipsRect Picture3{3000, 120, 4635, 1245};
inline constexpr TwipsRect Collectionbutton0{3000, 1470, 915, 315};
inline constexpr TwipsRect Collectionbutton1{4080, 1470, 915, 315};
inline constexpr TwipsRect Collectionbutton2{5160, 1470, 915, 315};
inline constexpr TwipsRect Instructions{6120, 1500, 3315, 315};
inline constexpr TwipsRect Picture2{3000, 1860, 4695, 2625};
inline constexpr TwipsRect Picture1{0, 30, 4695, 1665};
inline constexpr TwipsRect VScroll1{7800, 1860, 255, 2625};

struct Control
{
    const char *name;
    TwipsRect rect;
};

// Every control of the window with its designed place.
inline constexpr std::array<Control, 21> Controls{{
    {"List1", List1},
    {"PropOption0", PropOption0},
    {"PropOption2", PropOption2},
    {"PropOption1", PropOption1},
    {"Label1", Label1},
    {"Fontsizebox", Fontsizebox},
    {"Label3", Label3},
    {"Widthbox", Widthbox},
    {"Label2", Label2},
    {"Spacingbox", Spacingbox},
    {"Displaybutton", Displaybutton},
    {"Label5", Label5},
    {"Samplebox", Samplebox},
    {"Picture3", Picture3},
    {"Collectionbutton0", Collectionbutton0},
    {"Collectionbutton1", Collectionbutton1},
    {"Collectionbutton2", Collectionbutton2},
    {"Instructions", Instructions},
    {"Picture2", Picture2},
    {"Picture1", Picture1},
    {"VScroll1", VScroll1},
}};
} // namespace Design

// The window's outer rectangle on the screen and the controls that follow its size.
struct MainLayout
{
    TwipsRect window;
    TwipsRect vscroll1;
    TwipsRect picture2;
    TwipsRect picture1; // inside Picture2
    TwipsRect picture3;
};

// The window sized to a screen of the given size in twips: 60 from the left, at the top,
// the screen's width less 720 (less 120 on screens of 11000 twips or narrower) and its
// height less 600; the collection frame, its page, the preview box and the scroll bar
// follow the window's width and height.
MainLayout computeMainLayout(int screenWidthTwips, int screenHeightTwips);

// Twips to whole pixels, to the nearest; sizes never go below 0.
QRect toPixels(const TwipsRect &rect, float twipsPerPixel);

} // namespace gv
