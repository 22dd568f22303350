#pragma once

#include <QtGlobal>

#include <cmath>

// Twips (1/1440 inch) are the unit of every size the console keeps: column
// widths, window placement, splitter positions. At 96 dpi a pixel is 15 twips.
namespace Twips {

inline constexpr int PerInch = 1440;

inline int toPixels(int twips, int dpi)
{
    return int(std::lround(double(twips) * (dpi > 0 ? dpi : 96) / PerInch));
}

inline int fromPixels(int pixels, int dpi)
{
    return int(std::lround(double(pixels) * PerInch / (dpi > 0 ? dpi : 96)));
}

}  // namespace Twips
