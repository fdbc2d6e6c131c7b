/*
 * Waits for the followed pointer's release, measures its velocity and posts a fling if either axis
 * is fast enough.
 */
#include "framework/widget/classes/scroll_view_base/flick_recognizer.h"

#include <bit>
#include <cmath>

#include "framework/runtime/input/touch_event.h"
#include "framework/runtime/input/touch_panel.h"
#include "framework/widget/gesture/gesture_codes.h"

namespace qel::widget::classes {

uint32_t FlickRecognizer::Step(int32_t channel) {
  const TouchEvent* record = TouchPanel::GetTouchState(panel_, pointer_index_);
  if (record == nullptr || record->state != kTouchStateUp) return kFlickStepWaiting;
  float a = 0.0f;
  float b = 0.0f;
  (void)TouchPanel::GetVelocityCentred(panel_, pointer_index_, kFlickVelocityWindowMs, &a, &b);
  float report[6] = {};
  TouchPanel::GetReport(panel_, report);
  const float scale = report[0];
  // With a = 0.03, factor 1 and scale 2 this gives 0.015, which is above 0.012 and flings.
  const float qx = std::fabs(a * axis_factors_.x / scale);
  const float qy = std::fabs(b * axis_factors_.y / scale);
  // The event carries the unscaled velocity times 1000, as float bits in an integer: 0.03 per
  // millisecond is sent as 30.0. Factors and scale affect only the test.
  if (qx > kFlickReleaseLimit || qy > kFlickReleaseLimit) {
    (void)Emit(kGestureScrollFling, std::bit_cast<int32_t>(a * 1000.0f),
               std::bit_cast<int32_t>(b * 1000.0f), 0, 0, true);
    return kFlickStepPosted;
  }
  return kFlickStepTooSlow;
}

}  // namespace qel::widget::classes
