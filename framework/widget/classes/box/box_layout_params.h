// The settings of a box that arrange and bound its children, as one record
// (Box::SetLayoutParams takes them together). Defaults: no minimum size, a
// maximum of 3.40282356e18 on x and y and 0 on z and w (so a box is flat
// unless told otherwise), no space or margins, each child's own alignment
// kept (3), and anchoring and origin measured from the children (1).
#pragma once

#include <cstdint>

#include "framework/runtime/maths/vector4.h"

namespace qel::widget {

// The float whose bits are 0x5E3CE508.
inline constexpr float kBoxMaxExtent = 3.40282356e18f;
// A children align mode that keeps each child's own.
inline constexpr int32_t kKeepChildAlign = 3;

struct BoxLayoutParams {
  Vector4 minSize{};
  Vector4 maxSize{kBoxMaxExtent, kBoxMaxExtent, 0.0f, 0.0f};
  int32_t spaceAdjust = 0;
  float space = 0.0f;
  float topMargin = 0.0f;
  float bottomMargin = 0.0f;
  float leftMargin = 0.0f;
  float rightMargin = 0.0f;
  int32_t childrenAlignX = kKeepChildAlign;
  int32_t childrenAlignY = kKeepChildAlign;
  uint8_t boundaryModeX = 1;
  uint8_t boundaryModeY = 1;

  friend bool operator==(const BoxLayoutParams&, const BoxLayoutParams&) = default;
};

}  // namespace qel::widget
