#pragma once

namespace gv {

inline constexpr int TwipsPerInch = 1440;

// Twips per pixel for a logical resolution, in single precision as the classic
// screen object reports it: 15 at 96 dpi.
inline float twipsPerPixel(double logicalDpi)
{
    return logicalDpi > 0 ? static_cast<float>(TwipsPerInch / logicalDpi) : 15.0f;
}

} // namespace gv
