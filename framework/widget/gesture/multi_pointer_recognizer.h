// MultiPointerRecognizer: the pointer-set layer of the recognizers that may
// sit on several channels (pointers) of a listener table at once. It does
// its work once per frame, at the first Update of the frame, and answers the
// further Updates of that frame with the same result. The work: pointers
// that ended leave their channels, the followed set is brought up to date
// (pointers still present stay, the lowest new ones join up to maxPointers,
// the highest go first), and the subclass steps on the set.
#pragma once

#include <cstdint>

#include "framework/widget/gesture/gesture_recognizer.h"

namespace qel::widget {

class MultiPointerRecognizer : public GestureRecognizer {
 public:
  ~MultiPointerRecognizer() override = default;

  uint32_t Update(const InputRecord* input, int32_t channel) override {  // 4
    // The frame's further channels get the first one's answer.
    if (step_count_ != 0) {
      ++step_count_;
      return last_result_;
    }
    return UpdatePointers(input, channel);
  }
  uint32_t UpdatePointers(const InputRecord* input, int32_t channel);
  // Steps on the followed pointers; `added` is how many joined this frame.
  virtual uint32_t StepPointers(uint32_t tracked, uint32_t previous, int32_t added) {  // 7
    return kListenerHandled;
  }
  // Brings trackedMask up to date with the channels in mask; answers how
  // many pointers are followed afterwards.
  virtual int32_t SetPointerMask(uint32_t mask);  // 8

  uint32_t tracked_mask_ = 0;
  int32_t max_pointers_;
  uint32_t last_result_ = kListenerHandled;

 protected:
  MultiPointerRecognizer(int32_t panel, int32_t pointer_index, uintptr_t listener_id,
                         int32_t max_pointers)
      : GestureRecognizer(panel, pointer_index, listener_id), max_pointers_(max_pointers) {}
};

}  // namespace qel::widget
