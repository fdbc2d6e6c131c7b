// PadTapRecognizer: taps and double taps of a pad button. States: 0 idle,
// 1 pressed, 2 released and waiting for the same button again. Unlike the
// touch tap, the press-time limit of multi-tap mode applies to the first
// press too, and a pending tap is reported once the multi-tap interval has
// run out.
#pragma once

#include <cstdint>

#include "framework/widget/gesture/pad_gesture_recognizer.h"

namespace qel::widget {

class PadTapParams : public GestureParams {
 public:
  static constexpr char kTypeName[] = "PadTapParams";
  PadTapParams() : GestureParams(kTypeName) {}
  void Clamp() override;

  uint32_t laterPressLimit = 500;   // 400-1100
  uint32_t multiTapInterval = 200;  // 200-400
};

class PadTapRecognizer : public PadGestureRecognizer {
 public:
  PadTapRecognizer(int32_t port, uintptr_t listener_id);
  ~PadTapRecognizer() override = default;
  void SetParameters(const GestureParams* params) override;                 // 5
  uint32_t Step(const PadState& current, const PadState& previous) override;  // 6

  uint64_t start_time_;
  uint32_t tap_count_ = 0;
  uint32_t wanted_taps_ = 1;
  uint32_t pending_taps_ = 0;
  uint32_t buttons_ = 0;
  PadTapParams params_;

 private:
  void PostTaps(uint32_t count);
};

}  // namespace qel::widget
