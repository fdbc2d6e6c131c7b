#include "framework/runtime/input/drag_speed_tracker.h"

#include <cmath>
#include <limits>


namespace qel {

namespace {

constexpr float kEpsilon = std::numeric_limits<float>::epsilon();  // 1.1920929e-7

float AxisSpeed(float distance, float dead_zone, float full) {
  const float d = std::fabs(distance);
  float s;
  if (dead_zone > d) {
    s = 0.0f;
  } else if (d < full) {
    const float r = (d - dead_zone) / (full - dead_zone);
    s = r * r * r;
  } else {
    s = 1.0f;
  }
  return distance < 0.0f ? -s : s;
}

}  // namespace

const DragSpeedParams& DragSpeedTracker::SharedParams() {
  static const DragSpeedParams params;
  return params;
}

DragSpeedTracker::DragSpeedTracker(int32_t axisMode, uint32_t boundsMode, float limitX,
                                   float limitY, float scale, float rampX, float rampY,
                                   const DragSpeedParams* params)
    : DragTracker(axisMode, boundsMode), params_(params), ramp_x_(rampX), ramp_y_(rampY) {
  if (limitX > kEpsilon && limitY > kEpsilon && scale > kEpsilon) {
    limit_x_ = limitX;
    limit_y_ = limitY;
    scale_ = scale;
    enabled_ = true;
  }
}

DragSpeedTracker::DragSpeedTracker(int32_t axisMode, uint32_t boundsMode, float limitX,
                                   float limitY, float scale, float rampX, float rampY)
    : DragSpeedTracker(axisMode, boundsMode, limitX, limitY, scale, rampX, rampY,
                       &SharedParams()) {}

DragSpeedTracker::DragSpeedTracker(int32_t axisMode, uint32_t boundsMode, Vector2 limit,
                                   Vector2 scaleAndRampX, float rampY)
    : DragSpeedTracker(axisMode, boundsMode, limit.x, limit.y, scaleAndRampX.x, scaleAndRampX.y,
                       rampY) {}

void DragSpeedTracker::GetSpeed(float* outX, float* outY) const {
  if (!enabled_ || !IsActive()) {
    *outX = 0.0f;
    *outY = 0.0f;
    return;
  }
  float dead_x = params_->deadZoneX * scale_;
  float dead_y = params_->deadZoneY * scale_;
  float full_x = ramp_x_ * scale_;
  float full_y = ramp_y_ * scale_;
  if (dead_x > limit_x_) dead_x = limit_x_;
  if (dead_y > limit_y_) dead_y = limit_y_;
  // A ramp shorter than the dead zone: full speed right at its edge.
  if (dead_x > full_x) full_x = dead_x;
  if (dead_y > full_y) full_y = dead_y;
  if (full_x > limit_x_) full_x = limit_x_;
  if (full_y > limit_y_) full_y = limit_y_;
  *outX = AxisSpeed(GetCurrentX() - GetAnchorX(), dead_x, full_x);
  *outY = AxisSpeed(GetCurrentY() - GetAnchorY(), dead_y, full_y);
}

bool DragSpeedTracker::SetRampX(float v) {
  if (!(v >= 0.0f)) return false;
  ramp_x_ = v;
  return true;
}

}  // namespace qel
