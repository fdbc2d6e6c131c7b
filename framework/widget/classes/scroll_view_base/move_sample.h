// MoveSample: one entry of a scroll view's movement history of a pointer.
#pragma once

#include <cstdint>

#include "framework/runtime/containers/array.h"

namespace qel::widget {

// flags bit 0: a sample carrying a velocity the view imposed itself.
inline constexpr uint32_t kMoveSampleImposed = 0x1;

struct MoveSample {
  float dx = 0.0f;  // movement since the previous sample; 0 on an axis the view does not scroll
  float dy = 0.0f;
  uint64_t dt = 0;  // microseconds since the previous sample; never 0
  uint32_t flags = 0;
};

using MoveSampleArray = Array<MoveSample>;

}  // namespace qel::widget
