// AltDragSpeedTracker: a DragSpeedTracker with its own shared parameter
// object, for the other family of gesture recognizers.
#pragma once

#include <cstdint>

#include "framework/runtime/input/drag_speed_tracker.h"

namespace qel {

struct AltDragSpeedParams : DragSpeedParams {};

class AltDragSpeedTracker : public DragSpeedTracker {
 public:
  AltDragSpeedTracker(int32_t axisMode, uint32_t boundsMode, Vector2 limit, Vector2 scaleAndRampX,
                      float rampY);

  static const AltDragSpeedParams& SharedParams();
};

}  // namespace qel
