// TouchTrackRecognizerB: the rear panel's tracking recognizer. Among up to
// eight fingers it follows the one that moves fast on its own (faster than
// 8 units per second, no other finger as fast, none within 35 units of it)
// and publishes its per-frame displacement and velocity (GetTrackState)
// for the scroll view. States: 0 idle, 1 touching, 2 tracking, 3 suspended
// while another listener holds a followed pointer. Posts 13 once the
// moving finger summed 5 units, 14 while it moves, 15 when it stops, 18
// and 17 around a suspension; x = y = a = b = 0.
#pragma once

#include <cstdint>

#include "framework/widget/gesture/multi_pointer_recognizer.h"

namespace qel::widget {

class TouchTrackRecognizerB : public MultiPointerRecognizer {
 public:
  TouchTrackRecognizerB(int32_t panel, int32_t pointer_index, uintptr_t listener_id);
  // A recognizer that goes while tracking ends its track: 18 when another
  // listener holds a followed pointer, else 15.
  ~TouchTrackRecognizerB() override;
  uint32_t StepPointers(uint32_t tracked, uint32_t previous, int32_t added) override;  // 7
  // The fastest followed pointer, or -1 when none moves.
  int32_t FastestPointer(float vx[8], float vy[8]) const;
  // 1 when exactly one finger moves: its displacement over the last frame
  // and its velocity; 0 and zeros otherwise.
  int32_t SingleFingerMotion(float* frame_dx, float* frame_dy, float* vx, float* vy);
  // 1 and the motion (state 2: the current one; 0, 1 and 3: the previous
  // step's); 0 and zeros in any other state.
  int32_t GetTrackState(float* a, float* b, float* c, float* d) const;

  float unit_;
  int32_t state_ = 0;
  float motion_record_[4] = {};
  float previous_motion_record_[4] = {};
  float accum_x_ = 0.0f;
  float accum_y_ = 0.0f;
  uint32_t moving_mask_ = 0;

 private:
  bool AnyCapturedByOther(uint32_t tracked) const;
};

}  // namespace qel::widget
