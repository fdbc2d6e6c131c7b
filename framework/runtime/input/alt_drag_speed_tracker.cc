/*
 * Builds a drag speed tracker by unpacking two vectors into the base class's scalar arguments and
 * handing it one parameter object that all these trackers share.
 */
#include "framework/runtime/input/alt_drag_speed_tracker.h"

namespace qel {

const AltDragSpeedParams& AltDragSpeedTracker::SharedParams() {
  static const AltDragSpeedParams params;
  return params;
}

AltDragSpeedTracker::AltDragSpeedTracker(int32_t axisMode, uint32_t boundsMode, Vector2 limit,
                                         Vector2 scaleAndRampX, float rampY)
    : DragSpeedTracker(axisMode, boundsMode, limit.x, limit.y, scaleAndRampX.x, scaleAndRampX.y,
                       rampY, &SharedParams()) {}

}  // namespace qel
