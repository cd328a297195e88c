#pragma once
// Places and sizes of the program's windows and controls are in twips, as their
// designs give them; the screen works in pixels (15 twips = 1 pixel at 96 dpi).
#include <cmath>

namespace platform {

inline constexpr int kTwipsPerPixel = 15;

// Twips to the nearest whole pixel.
inline int TwipsToPixels(int twips) {
    return static_cast<int>(std::lround(static_cast<double>(twips) / kTwipsPerPixel));
}
inline int PixelsToTwips(int pixels) { return pixels * kTwipsPerPixel; }

}  // namespace platform
