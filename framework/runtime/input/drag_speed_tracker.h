// DragSpeedTracker: a drag tracker that turns the tracked distance into a
// normalised speed per axis between -1 and 1: zero inside a dead zone, a
// cubic ramp up to 1 at the ramp distance, 1 beyond. The two-pointer gesture
// recognizers create one for each drag and report its speed.
#pragma once

#include <cstdint>

#include "framework/runtime/input/drag_tracker.h"
#include "framework/runtime/maths/vector2.h"

namespace qel {

// The dead zone of a tracker class, shared by every tracker of the class:
// made by the first tracker constructed and kept until process exit.
struct DragSpeedParams {
  float deadZoneX = 5.0f;
  float deadZoneY = 5.0f;
};

class DragSpeedTracker : public DragTracker {
 public:
  // limitX, limitY cap the dead zone and the ramp (the recognizers pass their
  // region's size); scale multiplies the dead zone and the ramp distances.
  // Unless limitX, limitY and scale are all above the float epsilon the
  // tracker stays disabled and reports no speed.
  DragSpeedTracker(int32_t axisMode, uint32_t boundsMode, float limitX, float limitY, float scale,
                   float rampX, float rampY);
  // The same values as (limit, (scale, rampX), rampY).
  DragSpeedTracker(int32_t axisMode, uint32_t boundsMode, Vector2 limit, Vector2 scaleAndRampX,
                   float rampY);

  // The speed per axis, negative for a drag towards smaller coordinates;
  // (0, 0) when disabled or no drag is active.
  virtual void GetSpeed(float* outX, float* outY) const;
  virtual bool IsEnabled() const { return enabled_; }

  // A ramp of 0 or more replaces rampX (true); anything else (negative, not
  // a number) changes nothing (false).
  bool SetRampX(float v);

  static const DragSpeedParams& SharedParams();

  // The names the gesture recognizers use for the operations above.
  bool IsValid() const { return IsEnabled(); }
  bool SetInertiaParam(float v) { return SetRampX(v); }
  void InertiaStep(float* outX, float* outY) const { GetSpeed(outX, outY); }

 protected:
  DragSpeedTracker(int32_t axisMode, uint32_t boundsMode, float limitX, float limitY, float scale,
                   float rampX, float rampY, const DragSpeedParams* params);

 private:
  bool enabled_ = false;
  float limit_x_ = 0.0f;
  float limit_y_ = 0.0f;
  const DragSpeedParams* params_;  // the class's shared parameters
  float scale_ = 0.0f;
  float ramp_x_;
  float ramp_y_;
};

// The gesture recognizers' name for a speed tracker (either class).
using DragMotion = DragSpeedTracker;

}  // namespace qel
