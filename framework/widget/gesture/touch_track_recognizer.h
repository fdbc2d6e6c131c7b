// TouchTrackRecognizer: follows one pointer (the lowest of its channels)
// for direct manipulation. States: 0 idle, 1 pressed, 2 tracking, 3
// suspended. Tracking starts (13, claiming the pointer) once the pointer
// has moved the start threshold, inclusive, or at once when the followed
// pointer changes; then 14 every frame, 17 when it goes on with another
// pointer, 18 while another listener captures the pointer and 17 when the
// capture ends, and 15 when the last pointer is released. A widget that saw
// a track start always sees its end: the destructor posts it.
// Positions are screen pixels.
#pragma once

#include <cstdint>

#include "framework/widget/gesture/multi_pointer_recognizer.h"

namespace qel::widget {

class TrackParams : public GestureParams {
 public:
  static constexpr char kTypeName[] = "TrackParams";
  TrackParams() : GestureParams(kTypeName) {}
  void Clamp() override;

  float startThreshold = 2.3f;  // 0.0-3.3
};

class TouchTrackRecognizer : public MultiPointerRecognizer {
 public:
  TouchTrackRecognizer(int32_t panel, int32_t pointer_index, uintptr_t listener_id);
  ~TouchTrackRecognizer() override;
  void SetParameters(const GestureParams* params) override;                        // 5
  uint32_t StepPointers(uint32_t tracked, uint32_t previous, int32_t added) override;  // 7

  int32_t state_ = 0;
  int32_t start_x_ = 0;
  int32_t start_y_ = 0;
  uint8_t captured_by_other_ = 0;
  TrackParams params_;
};

}  // namespace qel::widget
