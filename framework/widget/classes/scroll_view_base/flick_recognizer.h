// FlickRecognizer of the scroll views: when the pointer it follows is
// released, it reads the pointer's velocity over the last 50 ms and posts
// gesture 27 (scroll fling) with that velocity in units per second, unless
// the pointer was slower than 0.012 panel-scaled units per millisecond on
// both axes. It is a different recognizer from the widget core's stroke
// recogniser of the same name, hence its own namespace.
#pragma once

#include <cstdint>

#include "framework/runtime/maths/vector2.h"
#include "framework/widget/gesture/gesture_recognizer.h"

namespace qel::widget::classes {

// Step results: still waiting, released too slowly, fling posted.
inline constexpr uint32_t kFlickStepWaiting = 1;
inline constexpr uint32_t kFlickStepTooSlow = 16;
inline constexpr uint32_t kFlickStepPosted = 48;
// The slowest release that still flings, per axis, in units per ms over B.
inline constexpr float kFlickReleaseLimit = 0.012f;
inline constexpr uint64_t kFlickVelocityWindowMs = 50;

class FlickRecognizer final : public GestureRecognizer {
 public:
  FlickRecognizer(int32_t panel, int32_t pointer_index, uintptr_t listener_id)
      : GestureRecognizer(panel, pointer_index, listener_id) {}
  ~FlickRecognizer() override = default;

  uint32_t Step(int32_t channel) override;  // 6

  // Multiplies the velocity before the limit test; (1, 1) when created.
  Vector2 axis_factors_{1.0f, 1.0f};
};

}  // namespace qel::widget::classes
