// The custom touch area of a widget: a centre offset in widget space and
// an extent, read by the widget's touch-area kind.
#pragma once

#include "framework/runtime/heap/global_heap.h"
#include "framework/runtime/maths/vector4.h"

namespace qel::widget {

struct TouchArea : GlobalHeapObject {
  Vector4 offset{};
  Vector4 extent{};
};

}  // namespace qel::widget
