// The custom touch area of a widget: a centre offset in widget space and
// an extent, read by the widget's touch-area kind.
#pragma once

#include "framework/runtime/maths/vector4.h"

namespace qel::widget {

struct TouchArea {
  Vector4 offset{};
  Vector4 extent{};
};

}  // namespace qel::widget
