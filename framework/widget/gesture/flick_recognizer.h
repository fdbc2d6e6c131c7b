// FlickRecognizer: follows one pointer and recognizes a quick, straight
// stroke along an axis. States: 0 idle, 1 pressed, 2 flicking (a motion
// object follows the finger), 3 flung with the finger still down, 4 flung
// and the followed pointer changed. Posts 7 flick start, 8 flick move, 9
// flick end without fling, 10 fling, 11 fling follow, 12 fling end, with
// x = y = a = b = 0; the widget reads the motion back (GetMotion,
// GetInertia). Every give-up answers 0x10 and leaves the state as it was,
// so one recognizer serves one stroke.
//
// Positions are the records' centred coordinates; velocities are screen
// pixels per second over a 50 ms window; distances and speeds are in
// gesture units (times `unit`) and compared squared.
#pragma once

#include <cstdint>
#include <memory>

#include "framework/runtime/input/drag_speed_tracker.h"
#include "framework/runtime/input/touch_panel.h"
#include "framework/widget/gesture/flick_params.h"
#include "framework/widget/gesture/multi_pointer_recognizer.h"

namespace qel::widget {

class FlickRecognizer : public MultiPointerRecognizer {
 public:
  FlickRecognizer(int32_t panel, int32_t pointer_index, uintptr_t listener_id);
  ~FlickRecognizer() override;
  uint32_t StepPointers(uint32_t tracked, uint32_t previous, int32_t added) override;  // 7
  // 1 and the motion's start, current position and weight in states 2 and
  // 3 with a motion object; 0 and the outputs left alone otherwise.
  virtual int32_t GetMotion(float* start_x, float* start_y, float* current_x, float* current_y,
                            float* weight);  // 9
  // Taken only while idle; a null set changes nothing.
  virtual void SetFlickParams(const FlickParams* params);  // 10
  virtual void GetFlickParams(FlickParams* out);           // 11
  // 1 in state 3: the motion's inertia scaled by the square of the time
  // since the fling over the ramp time.
  virtual int32_t GetInertia(float* x, float* y);  // 12

  std::unique_ptr<DragMotion> motion_;
  FlickParams params_;
  const FlickLimits* limits_;
  float unit_;
  int32_t state_ = 0;
  float start_x_ = 0.0f;
  float start_y_ = 0.0f;
  float last_sample_x_ = 0.0f;
  float last_sample_y_ = 0.0f;
  float prev_sample_x_ = 0.0f;
  float prev_sample_y_ = 0.0f;
  uint8_t straight_ = 1;
  uint64_t press_time_;  // the multi-pointer form: the time of the previous step
  uint64_t flick_time_;
  float flick_start_x_ = 0.0f;
  float flick_start_y_ = 0.0f;
  uint8_t fast_ = 0;
  uint8_t very_fast_ = 0;
  uint64_t fling_time_;

 protected:
  FlickRecognizer(int32_t panel, int32_t pointer_index, uintptr_t listener_id,
                  const FlickParams& defaults);
  static constexpr uint64_t kVelocityWindowMs = 50;
  // The pointer's velocity in screen pixels per second (y up) over the last
  // kVelocityWindowMs; zero when it has none.
  void Velocity(int32_t pointer, float* vx, float* vy) const {
    *vx = 0.0f;
    *vy = 0.0f;
    if (pointer < 0) return;
    float x = 0.0f;
    float y = 0.0f;
    if (TouchPanel::GetVelocityCentred(panel_, pointer, kVelocityWindowMs, &x, &y) < 0) return;
    *vx = x * 1000.0f;
    *vy = y * 1000.0f;
  }
  // Milliseconds from `since` to now, as a float.
  static float MsSince(uint64_t since);
  // The direction sample at (x, y), measured from (x0, y0): locks an
  // either-axis mode and clears `straight` for a stroke off its axis or a
  // turn beyond the turn angle. `turn_test` says whether the last sample
  // is one of the stroke's own.
  void Sample(float x, float y, float x0, float y0, bool turn_test);
  // Whether the motion's travel reached the resolve distance of the axis,
  // and (axis 0) the long distance.
  void Travel(bool* reached, bool* is_long) const;
  // The weight of the motion during the flick: the travel ratio squared,
  // clamped to 1, times the square of the time factor.
  float FlickWeight() const;
};

}  // namespace qel::widget
