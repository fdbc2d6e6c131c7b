// PadGestureRecognizer: the base of the pad recognizers, which give pad
// buttons the taps, multi-taps and holds that the touch recognizers give
// touches. Each frame the pad's listener table lets it step with the
// button that the pad source holds this frame and the one it held the
// frame before (the port's current and previous hold records). Its events
// carry the button's code (27, 28, 31 or 32 for the buttons 0x10, 0x20,
// 0x400, 0x800) in the data word; other buttons post nothing. Times are
// the system time. Main-loop thread only.
#pragma once

#include <cstdint>

#include "framework/runtime/input/pad_state.h"
#include "framework/widget/gesture/gesture_codes.h"
#include "framework/widget/gesture/gesture_params.h"
#include "framework/widget/input/input_listener.h"

namespace qel::widget {

class PadGestureRecognizer : public InputListener {
 public:
  // A port above 0 is read as port 0; binds the listener id.
  PadGestureRecognizer(int32_t port, uintptr_t listener_id);
  ~PadGestureRecognizer() override = default;

  // Both step on the port's hold records.
  void Poll() override;                                                // 2
  uint32_t Update(const InputRecord* input, int32_t channel) override;  // 4
  virtual uint32_t Step(const PadState& current, const PadState& previous) {  // 6
    return kListenerHandled;
  }

  // data = button code | code << 8 | port << 20, parameters 0, 0, a, b, at
  // the back of the queue; 0, or -1 when nothing was posted (a mask that is
  // not one of the four buttons included).
  [[nodiscard]] int32_t Emit(uint32_t code, uint32_t buttons, uint32_t a, uint32_t b);

  int32_t port_;
  int32_t state_ = 0;

 private:
  uint32_t StepOnHoldRecords();
};

}  // namespace qel::widget
