// TwoPointerTrackRecognizer: follows the two lowest pointers of its
// channels for two-pointer manipulation. States: 0 idle, 1 pressed (fewer
// than two pointers), 2 tracking, 3 suspended. With a second pointer it
// starts at once (19), then posts 20 every frame and holds both channels
// (capture) while tracking; 23 when a pointer was replaced or a capture by
// another listener ended, 24 while one is captured, and 21 when fewer than
// two remain (the recognizer waits for a second pointer again, or ends with
// the last one). The destructor posts the end of a running track.
#pragma once

#include <cstdint>

#include "framework/widget/gesture/multi_pointer_recognizer.h"

namespace qel::widget {

class TwoPointerTrackParams : public GestureParams {
 public:
  static constexpr char kTypeName[] = "TwoPointerTrackParams";
  TwoPointerTrackParams() : GestureParams(kTypeName) {}
  void Clamp() override;

  // A spare tuning value: kept and copied, but no step reads it.
  float threshold = 2.3f;  // 2.0-3.3
};

class TwoPointerTrackRecognizer : public MultiPointerRecognizer {
 public:
  TwoPointerTrackRecognizer(int32_t panel, int32_t pointer_index, uintptr_t listener_id);
  ~TwoPointerTrackRecognizer() override;
  void SetParameters(const GestureParams* params) override;                        // 5
  uint32_t StepPointers(uint32_t tracked, uint32_t previous, int32_t added) override;  // 7

  int32_t state_ = 0;
  int32_t first_ = -1;
  int32_t second_ = -1;
  int32_t first_start_x_ = 0;
  int32_t first_start_y_ = 0;
  int32_t second_start_x_ = 0;
  int32_t second_start_y_ = 0;
  TwoPointerTrackParams params_;

 private:
  bool EitherCaptured() const;
};

}  // namespace qel::widget
