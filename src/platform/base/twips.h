#pragma once

#include <cmath>

namespace gv {

inline constexpr int TwipsPerInch = 1440;

// What a non-positive figure stands for: the twips per pixel of a 96-dpi screen.
inline constexpr float DefaultTwipsPerPixel = 15.0f;

// Twips per pixel for a logical resolution, in single precision as the classic
// screen object reports it: 15 at 96 dpi.
inline float twipsPerPixel(double logicalDpi)
{
    return logicalDpi > 0 ? static_cast<float>(TwipsPerInch / logicalDpi) : DefaultTwipsPerPixel;
}

// Whole screen pixels from twips, rounded half away from zero.
inline int twipsToPixels(double twips, float twipsPerPixel)
{
    if (!(twipsPerPixel > 0))
        twipsPerPixel = DefaultTwipsPerPixel;
    return static_cast<int>(std::lround(twips / static_cast<double>(twipsPerPixel)));
}

inline double pixelsToTwips(double pixels, float twipsPerPixel)
{
    if (!(twipsPerPixel > 0))
        twipsPerPixel = DefaultTwipsPerPixel;
    return pixels * static_cast<double>(twipsPerPixel);
}

// A device's pixels (a printer's, at its own resolution) from twips and back, unrounded:
// printed lines fall on fractional device pixels.
inline double twipsToDevicePixels(double twips, double dpi)
{
    return twips * dpi / TwipsPerInch;
}

inline double devicePixelsToTwips(double pixels, double dpi)
{
    return pixels * TwipsPerInch / dpi;
}

} // namespace gv
