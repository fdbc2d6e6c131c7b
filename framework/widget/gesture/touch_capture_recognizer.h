// TouchCaptureRecognizer: holds its channels (answers 0x02) for as long as
// any touch is down on the front panel, whatever panel it sits on, so that
// the other recognizers on those channels give up or pause. Posts nothing.
#pragma once

#include <cstdint>

#include "framework/widget/gesture/multi_pointer_recognizer.h"

namespace qel::widget {

class TouchCaptureRecognizer : public MultiPointerRecognizer {
 public:
  TouchCaptureRecognizer(int32_t panel, int32_t pointer_index, uintptr_t listener_id);
  ~TouchCaptureRecognizer() override = default;
  uint32_t StepPointers(uint32_t tracked, uint32_t previous, int32_t added) override;  // 7
};

}  // namespace qel::widget
