// HoldRecognizer: press and hold of one pointer. States: 0 idle, 1 pressed,
// 2 holding. A press that stays within the tolerance circle (or inside the
// hold area) for the hold time posts hold start (4); without `repeat` the
// recognizer then answers its final result, with it the hold goes on,
// posting 5 every repeat interval until the pointer is released or moves
// away, and then 6. A recognizer destroyed while holding posts 6 too.
#pragma once

#include <cstdint>

#include "framework/runtime/maths/rect.h"
#include "framework/widget/gesture/gesture_recognizer.h"

namespace qel::widget {

class HoldParams : public GestureParams {
 public:
  static constexpr char kTypeName[] = "HoldParams";
  HoldParams() : GestureParams(kTypeName) {}
  void Clamp() override;

  float tolerance = 3.0f;           // 2.0-3.3
  uint32_t holdTime = 500;          // 400-1100
  uint32_t repeatInterval = 5;
  uint32_t finalResult = kGestureDone;
  Rect area;
};

class HoldRecognizer : public GestureRecognizer {
 public:
  HoldRecognizer(int32_t panel, int32_t pointer_index, uintptr_t listener_id);
  ~HoldRecognizer() override;
  void SetParameters(const GestureParams* params) override;  // 5
  uint32_t Step(int32_t channel) override;                   // 6

  int32_t state_ = 0;
  uint64_t start_time_;
  const TouchEvent* record_ = nullptr;
  int32_t start_x_ = 0;
  int32_t start_y_ = 0;
  uint8_t repeat_ = 0;
  HoldParams params_;

 private:
  bool HasMoved(int32_t x, int32_t y) const;
};

}  // namespace qel::widget
