// GestureRecognizer: the base of the touch recognizers. Each serves one
// widget (named by its listener id, the widget's address) and watches one
// pointer of one panel. It sits on a channel of that panel's listener table,
// which once per frame prepares it (PrepareFrame) and then lets it step
// (Update -> Step); the step reads the pointer's touch record of the frame,
// advances the recognizer's state machine, posts gesture events for the
// widget (Emit) and answers result bits that tell the table whether the
// recognizer stays, and whether the recognizers before or after it go.
//
// Conventions every recognizer shares:
// - Distances are in gesture units times the touch distance unit (screen
//   pixels per unit), read once from the front panel's report by the first
//   recognizer constructed and kept for the life of the process. They are
//   compared squared.
// - Times are the record's time stamp (microseconds) less a start time,
//   turned into whole milliseconds (ElapsedMilliseconds); a limit is passed
//   when the elapsed time is strictly greater.
// - Steps allocate nothing; events are built on the stack and copied into
//   the environment's queue.
// Main-loop thread only.
#pragma once

#include <cstdint>

#include "framework/runtime/input/touch_event.h"
#include "framework/runtime/input/touch_panel.h"
#include "framework/runtime/maths/rect.h"
#include "framework/widget/gesture/gesture_codes.h"
#include "framework/widget/gesture/gesture_params.h"
#include "framework/widget/input/input_listener.h"
#include "framework/widget/input/listener_table.h"
#include "framework/widget/widget_forward.h"

namespace qel::widget {

// now_us - start_us in whole milliseconds, by way of a single-precision
// float as the recognizers' limits were tuned with. A start after now (a
// record stamped before the start, or two clocks mixed) counts as 0.
uint32_t ElapsedMilliseconds(uint64_t now_us, uint64_t start_us);

// True when the area has a height and holds the point, edges included.
bool GestureAreaHolds(const Rect& area, int32_t x, int32_t y);

// Posts one gesture event (category 0x80, phase 4) to the environment of
// the listener's table, for the widget its listener id names while that
// widget exists, else for the table's default target of `index` (0..7).
// 0, or -1 when nothing was posted (no table, no environment, no target, a
// full queue).
[[nodiscard]] int32_t PostGestureEvent(const InputListener& listener, int32_t index, uint32_t data,
                                       uint32_t x, uint32_t y, uint32_t a, uint32_t b,
                                       bool front);

class GestureRecognizer : public InputListener {
 public:
  // Binds the listener id (one more use of it in the id map).
  GestureRecognizer(int32_t panel, int32_t pointer_index, uintptr_t listener_id);
  ~GestureRecognizer() override = default;

  // As the listener's, and the frame's step count starts again.
  void PrepareFrame() override;                                    // 3
  // Step, then one more step counted.
  uint32_t Update(const InputRecord* input, int32_t channel) override;  // 4
  virtual uint32_t Step(int32_t channel) { return 0; }            // 6

  // data = pointer index | code << 8 | panel << 20; 0, or -1 when nothing
  // was posted. `front` puts the event at the head of the queue.
  [[nodiscard]] int32_t Emit(uint32_t code, int32_t x, int32_t y, uint32_t a, uint32_t b,
                             bool front = false);

  // Screen pixels per gesture unit.
  static float TouchDistanceUnit();
  // Forgets the unit, so that the next recognizer reads it again.
  static void ResetTouchDistanceUnitForTesting();

  int32_t pointer_index_;
  uint32_t step_count_ = 0;
  int32_t panel_;

 protected:
  // The touch record of (panel, index) this frame; null outside 0..7.
  const TouchEvent* ReadRecord(int32_t index) const {
    if (index < 0 || index >= kListenerChannels) return nullptr;
    return TouchPanel::GetTouchState(panel_, index);
  }
  // The table's channel is held by a capturing listener (this one or
  // another, as `other_only` says).
  bool IsChannelCaptured(int32_t channel, bool other_only) const {
    if (owner_ == nullptr || channel < 0 || channel >= kListenerChannels) return false;
    const Listener* holder = owner_->channel_owner(channel).Get();
    return holder != nullptr && (!other_only || holder != this);
  }
  // What a step reads of a touch record: its state, its centred position
  // and its time (no touch at 0, 0 at the system time without a record).
  struct Sample {
    uint32_t state;
    int32_t x;
    int32_t y;
    uint64_t time;
  };
  static Sample SampleOf(const TouchEvent* record);
  // The record shows a touch that began this frame or continues.
  static bool IsTouching(const TouchEvent* record) {
    return record != nullptr &&
           (record->state == kTouchStateDown || record->state == kTouchStateMove);
  }
  // (x - x0)² + (y - y0)², and the square of `units` gesture units in
  // screen pixels: distances are compared squared.
  static float SquaredDistance(int32_t x, int32_t y, int32_t x0, int32_t y0);
  static float SquaredUnits(float units);
};

}  // namespace qel::widget
