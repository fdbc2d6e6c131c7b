// TapRecognizer: taps and multi-taps of one pointer. States: 0 idle, 1
// pressed, 2 released and waiting for another tap. A press that leaves the
// tolerance circle (during the first tap, unless it stays inside the tap
// area) cancels with code 1. wantedTaps 1 or 2 reports at the release that
// completes them; 0 reports the taps counted once the multi-tap interval
// has run out after the last release. In multi-tap mode a first press held
// past the long-press time posts 25 and reports at its release.
#pragma once

#include <cstdint>

#include "framework/runtime/maths/rect.h"
#include "framework/widget/gesture/gesture_recognizer.h"

namespace qel::widget {

class TapParams : public GestureParams {
 public:
  static constexpr char kTypeName[] = "TapParams";
  TapParams() : GestureParams(kTypeName) {}
  void Clamp() override;

  float tolerance = 2.3f;                // 2.0-3.3
  uint32_t laterPressLimit = 500;        // 400-1100
  float tapDistance = 4.0f;              // 4.0-10.0
  uint32_t longPressTime = 200;          // 200-400
  uint32_t multiTapInterval = 200;       // 200-400
  Rect area;
};

class TapRecognizer : public GestureRecognizer {
 public:
  TapRecognizer(int32_t panel, int32_t pointer_index, uintptr_t listener_id);
  ~TapRecognizer() override = default;
  void SetParameters(const GestureParams* params) override;  // 5
  uint32_t Step(int32_t channel) override;                   // 6

  // 1 when (x, y) lies outside the tolerance circle round the start and,
  // during the first tap, outside the tap area too.
  uint8_t IsMovedAway(int32_t x, int32_t y) const;

  int32_t state_ = 0;
  uint64_t start_time_;
  const TouchEvent* record_ = nullptr;
  uint32_t tap_count_ = 0;
  uint32_t wanted_taps_ = 0;
  uint32_t pending_taps_ = 0;
  int32_t start_x_ = 0;
  int32_t start_y_ = 0;
  TapParams params_;
  uint8_t long_pressed_ = 0;

 private:
  // 0 with a = 1 for one tap, else 2 with a = the count.
  void PostTaps(uint32_t count, int32_t x, int32_t y);
};

}  // namespace qel::widget
