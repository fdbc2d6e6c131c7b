/*
 * Gives pad recognizers their shared step and their event format. Poll and Update both end in Step
 * with the port's two hold records, and subclasses report through Emit.
 */
#include "framework/widget/gesture/pad_gesture_recognizer.h"

#include "framework/widget/gesture/gesture_recognizer.h"
#include "framework/widget/input/input_sources.h"

namespace qel::widget {

PadGestureRecognizer::PadGestureRecognizer(int32_t port, uintptr_t listener_id)
    : port_(port <= 0 ? port : 0) {
  BindListenerId(listener_id);
}

uint32_t PadGestureRecognizer::StepOnHoldRecords() {
  // A negative port has no records of its own; it reads port 0's.
  const int32_t port = port_ > 0 && port_ < 8 ? port_ : 0;
  return Step(PadHoldState::Current()[port], PadHoldState::Previous()[port]);
}

void PadGestureRecognizer::Poll() { (void)StepOnHoldRecords(); }

uint32_t PadGestureRecognizer::Update(const InputRecord* input, int32_t channel) {
  return StepOnHoldRecords();
}

int32_t PadGestureRecognizer::Emit(uint32_t code, uint32_t buttons, uint32_t a, uint32_t b) {
  const uint32_t button_code = PadButtonToCodeExtra(buttons);
  if (button_code == 0) return -1;
  // Code 4 for button 0x10 (27) on port 0 gives 0x41B; port -1 puts 0xF in bits 20 to 23.
  const uint32_t data =
      button_code | (code & 0xFF) << 8 | (static_cast<uint32_t>(port_) & 0xF) << 20;
  return PostGestureEvent(*this, port_, data, 0, 0, a, b, false);
}

}  // namespace qel::widget
