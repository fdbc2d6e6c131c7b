// The process-wide frame counter: the graphics frame step advances it once
// per frame; graphics, effects and the motion sensor's ring read it.
#pragma once

#include <cstdint>

namespace qel {

class FrameCounter {
 public:
  static void Increment();
  static void Reset();
  static uint32_t Get();
};

}  // namespace qel
