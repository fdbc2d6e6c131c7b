// The recent positions of one touch, for its velocity.
#pragma once

#include <cstdint>

#include "framework/runtime/input/touch_event.h"

namespace qel {

struct TouchHistory {
  static constexpr int16_t kMaxSamples = 12;

  struct Sample {
    uint64_t time;  // microseconds
    uint16_t x, y;  // screen pixels, kept in 16 bits
  };

  int16_t count;                // stored samples, 0..12
  Sample samples[kMaxSamples];  // newest first
  Sample down;                  // where and when the touch went down

  // Adds a frame's event of the touch: a down starts the history anew; an
  // up is added only while fewer than two samples are stored, so that a
  // moving touch keeps the velocity of its movement after the lift. Events
  // of other states are not recorded.
  void Record(const TouchEvent& event);

  // The velocity over about the last `window_ms` milliseconds, in screen
  // pixels per millisecond (y down): from the newest sample back to the
  // sample that best spans the window. (0, 0) with fewer than two samples or
  // when they are less than a millisecond apart.
  void Velocity(uint64_t window_ms, float* vx, float* vy) const;
};

}  // namespace qel
