#include "framework/runtime/input/drag_tracker.h"

namespace qel {

namespace {

// One axis of the extent: widens it by c and answers the anchor moved 10
// percent of the way to the target (the far edge, or c mirrored within the
// extent).
float DriftAnchor(float anchor, float c, float* min, float* max) {
  float target;
  if (c > *max) {
    *max = c;
    target = *min;
  } else if (c < *min) {
    target = *max;
    *min = c;
  } else {
    target = *min + *max - c;
  }
  return anchor - (anchor - target) * 0.1f;
}

}  // namespace

DragTracker::DragTracker(int32_t axisMode, uint32_t boundsMode)
    : axis_mode_(axisMode), bounds_mode_(boundsMode) {}

bool DragTracker::Begin(float anchorX, float anchorY, float currentX, float currentY) {
  anchor_x_ = anchorX;
  anchor_y_ = anchorY;
  current_x_ = currentX;
  current_y_ = currentY;
  if (axis_mode_ == kDragAxisX) current_y_ = anchorY;
  if (axis_mode_ == kDragAxisY) current_x_ = anchorX;
  if (bounds_mode_ == kDragBoundsExtent) {
    const bool x_ascending = anchorX < current_x_;
    min_x_ = x_ascending ? anchorX : current_x_;
    max_x_ = x_ascending ? current_x_ : anchorX;
    const bool y_ascending = anchorY < current_y_;
    min_y_ = y_ascending ? anchorY : current_y_;
    max_y_ = y_ascending ? current_y_ : anchorY;
  }
  active_ = true;
  return true;
}

bool DragTracker::Move(float x, float y) {
  if (!active_) return false;
  if (FollowsX()) current_x_ = x;
  if (FollowsY()) current_y_ = y;
  if (bounds_mode_ == kDragBoundsExtent) {
    const float new_anchor_x = DriftAnchor(anchor_x_, current_x_, &min_x_, &max_x_);
    const float new_anchor_y = DriftAnchor(anchor_y_, current_y_, &min_y_, &max_y_);
    if (FollowsX()) anchor_x_ = new_anchor_x;
    if (FollowsY()) anchor_y_ = new_anchor_y;
  }
  return true;
}

bool DragTracker::End(float x, float y) {
  const bool moved = Move(x, y);
  active_ = false;
  return moved;
}

}  // namespace qel
