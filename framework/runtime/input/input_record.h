// What every input listener receives once per frame: this frame's and the
// previous frame's state of every device.
#pragma once

#include <cstdint>

#include "framework/runtime/forward.h"

namespace qel {

// Rebuilt by InputManager::Poll each frame; the pointers stay valid until
// the next poll. A device that did not update leaves its fields null.
struct InputRecord {
  const PadState* padCurrent;
  const PadState* padPrevious;
  const TouchEvent* frontCurrent;   // 8 events, index = touch slot
  const TouchEvent* frontPrevious;
  const TouchEvent* backCurrent;
  const TouchEvent* backPrevious;
  const MotionState* motionCurrent;
  const MotionState* motionPrevious;
  const uint32_t* remoteCurrent;    // remote button bits
  const uint32_t* remotePrevious;
};

}  // namespace qel
