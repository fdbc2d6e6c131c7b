// MultiFlickRecognizer: a flick of up to eight pointers that move together
// in one direction (a scroll with two fingers on the rear panel). The group
// moves with its fastest pointer; pointers that move with it (within 60
// degrees) are active, a pointer that rests 100 ms leaves, one that went
// down too long before it moves does not join. A cancelled flick returns to
// state 1 with its parameters and sums reset, so one recognizer serves
// several strokes while fingers stay down. Events carry the lowest followed
// pointer index in x.
#pragma once

#include <cstdint>

#include "framework/widget/gesture/flick_recognizer.h"

namespace qel::widget {

class MultiFlickRecognizer : public FlickRecognizer {
 public:
  MultiFlickRecognizer(int32_t panel, int32_t pointer_index, uintptr_t listener_id);
  ~MultiFlickRecognizer() override = default;
  uint32_t StepPointers(uint32_t tracked, uint32_t previous, int32_t added) override;  // 7
  // The current position is pulled towards the start along the fade curve;
  // during the flick the weight is 0.
  int32_t GetMotion(float* start_x, float* start_y, float* current_x, float* current_y,
                    float* weight) override;  // 9
  // Stored at any time; taken at the next ResetFlick.
  void SetFlickParams(const FlickParams* params) override;  // 10
  void GetFlickParams(FlickParams* out) override;           // 11
  virtual void ResetFlick();                                 // 13
  virtual void ClassifyPointers(uint32_t* began, uint32_t* continuing, uint32_t* ended);  // 14
  // 1 the group moved (dx, dy its displacement over the last frame), 2 it
  // diverges, 0 nothing moves.
  virtual int32_t GroupMotion(uint32_t mask, float* dx, float* dy);  // 15
  // The index of the fastest followed pointer, or -1 when none moves.
  virtual int32_t PointerVelocities(float vx[8], float vy[8]);  // 16

  FlickParams configured_;
  uint32_t active_mask_ = 0;
  uint32_t moving_mask_ = 0;
  uint32_t previous_moving_mask_ = 0;
  float group_x_ = 0.0f;
  float group_y_ = 0.0f;
  float accum_x_ = 0.0f;
  float accum_y_ = 0.0f;
  uint8_t passed_ = 0;
  uint64_t down_time_[8];
  uint64_t move_time_[8];
  uint64_t last_motion_time_;

 private:
  // Back to state 1: the motion ends and the parameters and sums reset.
  void Cancel(float gx, float gy, uint32_t code);
};

}  // namespace qel::widget
