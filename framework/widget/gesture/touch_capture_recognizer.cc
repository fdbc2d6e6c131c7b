/*
 * Captures its channels while the front panel has a touch record in use. StepPointers ignores the
 * followed set and looks at front panel indices 0 to 7 itself; the base class still decides when
 * it runs.
 */
#include "framework/widget/gesture/touch_capture_recognizer.h"

#include "framework/runtime/input/touch_panel.h"

namespace qel::widget {

TouchCaptureRecognizer::TouchCaptureRecognizer(int32_t panel, int32_t pointer_index,
                                               uintptr_t listener_id)
    : MultiPointerRecognizer(panel, pointer_index, listener_id, 8) {
  last_result_ = kListenerHandled;
  (void)SetPointerMask(channel_mask_);
}

uint32_t TouchCaptureRecognizer::StepPointers(uint32_t tracked, uint32_t previous,
                                              int32_t added) {
  for (int32_t i = 0; i < 8; ++i) {
    // Any state but kTouchStateNone counts, so a record in kTouchStateUp still captures.
    const TouchEvent* r = TouchPanel::GetTouchState(kTouchPanelFront, i);
    if (r != nullptr && r->state != kTouchStateNone) return kListenerCapture;
  }
  return kListenerHandled;
}

}  // namespace qel::widget
