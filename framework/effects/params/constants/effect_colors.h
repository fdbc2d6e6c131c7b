// The effects' named colours (red, green, blue, alpha) and the size step of
// their offscreen targets. Plain constants, one definition for every reader:
// nothing writes them, so nothing needs building or destroying.
#pragma once

#include <cstdint>

#include "framework/runtime/maths/vector4.h"

namespace qel {

inline constexpr Vector4 ColorGray(0.5f, 0.5f, 0.5f, 1.0f);
inline constexpr Vector4 ColorGray90(0.9f, 0.9f, 0.9f, 1.0f);
inline constexpr Vector4 ColorGray80(0.8f, 0.8f, 0.8f, 1.0f);
inline constexpr Vector4 ColorGray70(0.7f, 0.7f, 0.7f, 1.0f);
inline constexpr Vector4 ColorGray60(0.6f, 0.6f, 0.6f, 1.0f);
inline constexpr Vector4 ColorGray50(0.5f, 0.5f, 0.5f, 1.0f);  // the same as ColorGray
inline constexpr Vector4 ColorGray40(0.4f, 0.4f, 0.4f, 1.0f);
inline constexpr Vector4 ColorGray30(0.3f, 0.3f, 0.3f, 1.0f);
inline constexpr Vector4 ColorGray20(0.2f, 0.2f, 0.2f, 1.0f);
inline constexpr Vector4 ColorGray10(0.1f, 0.1f, 0.1f, 1.0f);
inline constexpr Vector4 ColorWhite(1.0f, 1.0f, 1.0f, 1.0f);
inline constexpr Vector4 ColorBlack(0.0f, 0.0f, 0.0f, 1.0f);
inline constexpr Vector4 ColorRed(1.0f, 0.0f, 0.0f, 1.0f);
inline constexpr Vector4 ColorDarkRed(0.5f, 0.0f, 0.0f, 1.0f);
inline constexpr Vector4 ColorGreen(0.0f, 1.0f, 0.0f, 1.0f);
inline constexpr Vector4 ColorDarkGreen(0.0f, 0.5f, 0.0f, 1.0f);
inline constexpr Vector4 ColorBlue(0.0f, 0.0f, 1.0f, 1.0f);
inline constexpr Vector4 ColorDarkBlue(0.0f, 0.0f, 0.5f, 1.0f);
inline constexpr Vector4 ColorYellow(1.0f, 1.0f, 0.0f, 1.0f);
inline constexpr Vector4 ColorDarkYellow(0.5f, 0.5f, 0.0f, 1.0f);
inline constexpr Vector4 ColorMidYellow(0.75f, 0.75f, 0.0f, 1.0f);
inline constexpr Vector4 ColorMagenta(1.0f, 0.0f, 1.0f, 1.0f);
inline constexpr Vector4 ColorDarkMagenta(0.5f, 0.0f, 0.5f, 1.0f);
inline constexpr Vector4 ColorCyan(0.0f, 1.0f, 1.0f, 1.0f);
inline constexpr Vector4 ColorDarkCyan(0.0f, 0.5f, 0.5f, 1.0f);
inline constexpr Vector4 ColorOrange(1.0f, 0.5f, 0.0f, 1.0f);
inline constexpr Vector4 ColorBrown(0.5f, 0.25f, 0.0f, 1.0f);

// The 27 colours in table order.
inline constexpr Vector4 ColorConstants[27] = {
    ColorGray,     ColorGray90,     ColorGray80,    ColorGray70,    ColorGray60,      ColorGray50,
    ColorGray40,   ColorGray30,     ColorGray20,    ColorGray10,    ColorWhite,       ColorBlack,
    ColorRed,      ColorDarkRed,    ColorGreen,     ColorDarkGreen, ColorBlue,        ColorDarkBlue,
    ColorYellow,   ColorDarkYellow, ColorMidYellow, ColorMagenta,   ColorDarkMagenta, ColorCyan,
    ColorDarkCyan, ColorOrange,     ColorBrown,
};

// The wave drawing rounds its reduced target size down to multiples of this.
struct TargetSizeStepValue {
  int32_t width;
  int32_t height;
};
inline constexpr TargetSizeStepValue TargetSizeStep = {32, 32};

}  // namespace qel
