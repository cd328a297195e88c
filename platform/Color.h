#pragma once
// Colours as the forms write them: a 32-bit value &H00BBGGRR& (blue, green, red
// bytes), or a system colour &H800000nn& naming an entry of the system palette
// (nn: 5 window, 8 window text, 13 highlight, 14 highlight text, 15 button face,
// 18 button text, ...).
#include <cstdint>

#include <QColor>

namespace platform {

using OleColor = std::uint32_t;

// The colour of red, green and blue parts 0..255, as &H00BBGGRR&.
constexpr OleColor RGB(int red, int green, int blue) {
    return (static_cast<OleColor>(blue & 0xFF) << 16) | (static_cast<OleColor>(green & 0xFF) << 8) |
           static_cast<OleColor>(red & 0xFF);
}

inline constexpr OleColor kSystemColorFlag = 0x80000000u;
inline constexpr OleColor vbWindowBackground = 0x80000005u;
inline constexpr OleColor vbWindowText = 0x80000008u;
inline constexpr OleColor vbHighlight = 0x8000000Du;
inline constexpr OleColor vbHighlightText = 0x8000000Eu;
inline constexpr OleColor vbButtonFace = 0x8000000Fu;
inline constexpr OleColor vbButtonText = 0x80000012u;

// The screen colour of a value in the notation above; system colours come from
// the application's palette.
QColor ToQColor(OleColor color);
// The notation of a plain colour (alpha is dropped).
OleColor FromQColor(const QColor& color);

}  // namespace platform
