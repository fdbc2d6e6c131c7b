// The bounds a touch manipulation keeps a widget's position or size in:
// minimum and maximum per axis (x, y, z).
#pragma once

#include "framework/runtime/heap/global_heap.h"

namespace qel::widget {

struct PointerLimits : GlobalHeapObject {
  PointerLimits(float min_x, float min_y, float min_z, float max_x, float max_y, float max_z)
      : min{min_x, min_y, min_z}, max{max_x, max_y, max_z} {}
  float min[3];
  float max[3];
};

}  // namespace qel::widget
