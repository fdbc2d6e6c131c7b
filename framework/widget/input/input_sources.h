// The environment's input sources, one per device: the pad, each touch
// panel, the remote control and the motion sensor. Each is a listener table
// (its channels carry the gesture recognizers); while registered with the
// input manager its Update turns the frame's device changes into widget
// events on the environment's queue, and its Dispatch offers the frame's
// input to its listeners. A source without an environment posts nothing.
#pragma once

#include <cstdint>

#include "framework/runtime/input/pad_state.h"
#include "framework/widget/input/listener_table.h"

namespace qel::widget {

// Pad event sub-codes.
inline constexpr uint32_t kPadPress = 0x11;
inline constexpr uint32_t kPadRelease = 0x12;
inline constexpr uint32_t kPadRepeat = 0x13;
inline constexpr uint32_t kPadCancel = 0x14;
// Touch event sub-codes of the sources.
inline constexpr uint32_t kPanelDown = 0x41;
inline constexpr uint32_t kPanelUp = 0x42;
inline constexpr uint32_t kPanelMove = 0x43;
inline constexpr uint32_t kPanelCancel = 0x47;
// The pad button that hides both focus highlights when it is pressed.
inline constexpr uint32_t kPadHideHighlights = 0x2000;

inline constexpr float kPadRepeatDelayMs = 300.0f;
inline constexpr float kPadRepeatIntervalMs = 80.0f;

// A pad button bit's code (0 for anything else) and the pad gestures' one.
uint32_t PadButtonToCode(uint32_t bit);
uint32_t PadButtonToCodeExtra(uint32_t bit);

// Per-port pad records the pad gestures read: this frame's and the last.
struct PadHoldState {
  static PadState* Current();   // 8 records
  static PadState* Previous();  // 8 records
};

class PadEventSource final : public ListenerTable {
 public:
  explicit PadEventSource(Environment* environment);
  void Reset() override { ClearTargets(); }
  void Update(const InputRecord* input) override;
  int32_t Hook(int32_t channel, uint32_t value) override;

  float repeat_delay_ms_ = kPadRepeatDelayMs;
  float repeat_interval_ms_ = kPadRepeatIntervalMs;
  uint32_t held_button_ = 0;

 private:
  void Post(uint32_t code, uint32_t button);
  void Cancel();
};

class TouchEventSource final : public ListenerTable {
 public:
  TouchEventSource(Environment* environment, int32_t panel);
  void Reset() override;
  void Update(const InputRecord* input) override;
  int32_t Hook(int32_t channel, uint32_t value) override;

  uint32_t active_pointers_ = 0;
  int32_t screen_scale_x_ = 0;
  int32_t screen_scale_y_ = 0;
  float area_units_x_ = 0.0f;
  float area_units_y_ = 0.0f;
  int32_t panel_ = 0;
  const TouchEvent* reports_ = nullptr;
  int32_t report_count_ = 0;
};

class RemoteEventSource final : public ListenerTable {
 public:
  explicit RemoteEventSource(Environment* environment);
  void Reset() override { ClearTargets(); }
  void Update(const InputRecord* input) override;
  // stage 0 press, 1 release, 2 cancel. 0; -1 without an environment or
  // for a button or stage without a code.
  [[nodiscard]] int32_t Emit(uint32_t button, uint32_t stage);

  uint32_t held_button_ = 0;
  WidgetBase* target_ = nullptr;
};

class MotionEventSource final : public ListenerTable {
 public:
  explicit MotionEventSource(Environment* environment);
  void Reset() override { ClearTargets(); }
  void Update(const InputRecord* input) override;
};

}  // namespace qel::widget
