// PadHoldRecognizer: press and hold of a pad button. States: 0 idle, 1
// pressed, 2 holding. A press kept for the hold time posts hold start (4);
// without `repeat` the recognizer then answers its final result (0x74 by
// default: done, and the pad source's hook), with it the hold goes on,
// posting 5 every repeat interval and 6 when the held button changes or is
// released. Releasing or changing the button before the hold time ends it
// without an event. It posts nothing when destroyed.
#pragma once

#include <cstdint>

#include "framework/widget/gesture/pad_gesture_recognizer.h"

namespace qel::widget {

class PadHoldParams : public GestureParams {
 public:
  static constexpr char kTypeName[] = "PadHoldParams";
  PadHoldParams() : GestureParams(kTypeName) {}
  void Clamp() override;

  uint32_t holdTime = 500;  // 400-1100
  uint32_t repeatInterval = 5;
  uint32_t finalResult = kGestureDoneWithHook;
};

class PadHoldRecognizer : public PadGestureRecognizer {
 public:
  PadHoldRecognizer(int32_t port, uintptr_t listener_id);
  ~PadHoldRecognizer() override = default;
  void SetParameters(const GestureParams* params) override;                 // 5
  uint32_t Step(const PadState& current, const PadState& previous) override;  // 6

  uint64_t start_time_;
  uint32_t buttons_ = 0;
  uint8_t repeat_ = 0;
  PadHoldParams params_;
};

}  // namespace qel::widget
