// DragTracker: follows one pointer drag as an anchor point and a current
// point, optionally restricted to one axis. With bounds mode 1 it records the
// drag's extent and lets the anchor drift 10 percent of the way towards the
// far side of the movement on every move, so that reversing the drag
// shortens the tracked distance.
#pragma once

#include <cstdint>

#include "framework/runtime/heap/global_heap.h"

namespace qel {

// Axis modes: only x follows the pointer, only y, or both; any other value
// lets neither move.
inline constexpr int32_t kDragAxisX = 0;
inline constexpr int32_t kDragAxisY = 1;
inline constexpr int32_t kDragAxisBoth = 2;
// The bounds mode that records the extent; any other value records none.
inline constexpr uint32_t kDragBoundsExtent = 1;

class DragTracker : public GlobalHeapObject {
 public:
  DragTracker(int32_t axisMode, uint32_t boundsMode);
  virtual ~DragTracker() = default;

  // Starts a drag at the anchor with the pointer at the current point; the
  // axis that does not follow takes the anchor's coordinate. Always true.
  virtual bool Begin(float anchorX, float anchorY, float currentX, float currentY);
  // Moves the pointer; false (and nothing changes) when no drag is active.
  virtual bool Move(float x, float y);
  // Move, then the drag is over; answers what Move answered.
  virtual bool End(float x, float y);
  virtual bool IsActive() const { return active_; }
  virtual float GetAnchorX() const { return anchor_x_; }
  virtual float GetAnchorY() const { return anchor_y_; }
  virtual float GetCurrentX() const { return current_x_; }
  virtual float GetCurrentY() const { return current_y_; }
  virtual int32_t GetAxisMode() const { return axis_mode_; }
  virtual uint32_t GetBoundsMode() const { return bounds_mode_; }

 private:
  bool FollowsX() const { return axis_mode_ == kDragAxisX || axis_mode_ == kDragAxisBoth; }
  bool FollowsY() const { return axis_mode_ == kDragAxisY || axis_mode_ == kDragAxisBoth; }

  int32_t axis_mode_;
  uint32_t bounds_mode_;
  bool active_ = false;
  float anchor_x_ = 0.0f;
  float anchor_y_ = 0.0f;
  float current_x_ = 0.0f;
  float current_y_ = 0.0f;
  float min_x_ = 0.0f;
  float min_y_ = 0.0f;
  float max_x_ = 0.0f;
  float max_y_ = 0.0f;
};

}  // namespace qel
