// WidgetAnimation: an animated change of one widget property, run on a
// timer it owns. The widget keeps it in a queue of its animation map (see
// animation_entry.h); each frame the queue's front is updated, which
// evaluates the timer, calls Step and, once the timer has ended, End.
//
// Animation key word (as AddAnimation receives it):
//   bits 0-23  property key (0xFFFF for animations that set nothing: waits)
//   bits 24-27 hold mask: keep x, y, z, w at the property's current value
//   bit 28     loop: the entry's finished animations are queued again
// Mode word: bits 0-7 action (0 append, 1 drop what waits behind the
// running one, 2 replace, 3 interrupt), bits 8-15 channel (1, 2; any other
// value is channel 0).
#pragma once

#include <cstdint>
#include <memory>

#include "framework/runtime/heap/global_heap.h"
#include "framework/runtime/maths/vector4.h"
#include "framework/runtime/timer/timer_listener.h"
#include "framework/widget/animation/animation_callback.h"
#include "framework/widget/widget_forward.h"

namespace qel::widget {

inline constexpr uint32_t kAnimationKeyNone = 0xFFFF;
inline constexpr uint32_t kAnimationHoldShift = 24;
inline constexpr uint32_t kAnimationLoop = 1u << 28;

enum AnimationKind : uint8_t { kAnimationPlain = 0, kAnimationVector = 1, kAnimationScalar = 2 };

// A setter's key argument: when bits 16-23 are set, bits 0-23 become the
// setter's own property key (bits 24-31 stay); otherwise it is used as is.
constexpr uint32_t NormaliseAnimationKey(uint32_t key, uint32_t property_key) {
  return (key & 0x00FF0000u) != 0 ? ((key & 0xFF000000u) | (property_key & 0x00FFFFFFu)) : key;
}

class WidgetAnimation : public TimerListener, public GlobalHeapObject {
 public:
  // key 0xFFFF, kind plain, channel 0, no hold; explicit when made outside
  // a layouter's run.
  WidgetAnimation(std::unique_ptr<Timer> timer, WidgetBase* widget_value,
                  AnimationCallback step_callback, AnimationCallback end_callback,
                  uintptr_t user_word);
  ~WidgetAnimation() override = default;

  // TimerListener hooks: the update hook steps, the end hook ends.
  void OnUpdate(uintptr_t a, uintptr_t b) final { Step(a, b); }
  void OnEnd(uintptr_t a, uintptr_t b) final { End(a, b); }

  // Slot 2: the base calls the step callback.
  virtual void Step(uintptr_t a, uintptr_t b);
  // Slot 3: calls the end callback.
  void End(uintptr_t a, uintptr_t b);
  // Slots 4-7: the addresses of the values; none here.
  virtual const float* GetTargetScalar() const { return nullptr; }
  virtual const Vector4* GetTargetVector() const { return nullptr; }
  virtual const float* GetStartScalar() const { return nullptr; }
  virtual const Vector4* GetStartVector() const { return nullptr; }

  // A timer that is neither held nor ended for good (an idle one counts).
  bool IsRunning() const;
  // The timer's duration in milliseconds; 0 without a timer.
  float DurationMs() const;

  uintptr_t userWord;
  WidgetBase* widget;
  AnimationCallback stepCallback;
  AnimationCallback endCallback;
  uint32_t isExplicit;
  uint32_t key = kAnimationKeyNone;
  uint8_t kind = kAnimationPlain;
  uint8_t channel = 0;
  uint8_t holdMask = 0;
};

}  // namespace qel::widget
