// One touch of one panel in one frame, as input listeners read it.
#pragma once

#include <cstdint>

namespace qel {

inline constexpr int32_t kTouchPanelFront = 0;
inline constexpr int32_t kTouchPanelBack = 1;
// Touch slots per panel: each frame's table has one event per slot.
inline constexpr int32_t kTouchSlots = 8;

// Event states.
inline constexpr uint32_t kTouchStateNone = 0;
inline constexpr uint32_t kTouchStateDown = 1;
inline constexpr uint32_t kTouchStateUp = 2;
inline constexpr uint32_t kTouchStateMove = 3;
// The touch was cancelled (suppressed input, an interrupted report stream,
// or a touch the panel judged accidental): one cancel, then silence until it
// ends.
inline constexpr uint32_t kTouchStateCancel = 4;

struct TouchEvent {
  uint64_t timeStamp;  // the report's time, microseconds
  int32_t x, y;        // screen pixels, origin top left, y down
  uint32_t force;
  uint32_t state;
  int32_t cx, cy;      // centred units, y up
};
static_assert(sizeof(TouchEvent) == 32);

}  // namespace qel
