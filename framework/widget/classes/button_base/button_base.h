// ButtonBase ("button_base"): what every pressable control shares. Touch,
// pad and gesture events drive a small state machine; the named button
// callbacks, the button sounds and the colour animation of one part, the
// highlight part, follow it. It owns no part of its own: subclasses make
// the parts and name the highlight part.
//
// Button states: 0 normal, 1 disabled, 2 pressed, 3 pressed-out (the
// pointer left the button while pressing), 4 held. Presses are refused
// while the widget is not ready; a disabled button ignores touches and pad
// presses (the plain touch callbacks still run).
//
// Visual states animate the highlight part's alpha (ChangeState): 0 back to
// normal, 2 pressed, 3 hold repeat, 4 pressed-out, 5 decided (a flash and a
// fade), 7 an endless attention pulse.
//
// Drawing: every part but the highlight part in the first pass, dimmed when
// disabled; the highlight part in the second pass, after the children, so
// that it lies over them. Main-loop thread only.
#pragma once

#include <cstdint>

#include "framework/runtime/containers/array.h"
#include "framework/runtime/maths/vector4.h"
#include "framework/widget/base/widget_base.h"
#include "framework/widget/classes/class_pattern/widget_class.h"
#include "framework/widget/classes/common/own_sound_entries.h"
#include "framework/widget/records/sound_entry.h"

namespace qel::widget {

inline constexpr char kButtonBaseTypeName[] = "button_base";

enum ButtonState : uint32_t {
  kButtonNormal = 0,
  kButtonDisabled = 1,
  kButtonPressed = 2,
  kButtonPressedOut = 3,
  kButtonHeld = 4,
};

// Visual states of ChangeState.
enum ButtonVisual : int32_t {
  kVisualNormal = 0,
  kVisualPressed = 2,
  kVisualHoldRepeat = 3,
  kVisualPressedOut = 4,
  kVisualDecided = 5,
  kVisualPulse = 7,
};

// The button callbacks.
inline constexpr int32_t kButtonCallbackNormal = 0x10000001;
inline constexpr int32_t kButtonCallbackDisabled = 0x10000002;
inline constexpr int32_t kButtonCallbackPress = 0x10000003;
inline constexpr int32_t kButtonCallbackPressOut = 0x10000004;
inline constexpr int32_t kButtonCallbackHoldRepeat = 0x10000005;
inline constexpr int32_t kButtonCallbackHoldEnd = 0x10000006;
inline constexpr int32_t kButtonCallbackLongPress = 0x10000007;
inline constexpr int32_t kButtonCallbackDecide = 0x10000008;
inline constexpr int32_t kButtonCallbackMultiTap = 0x10000009;

// The button sounds (sound ids of the widget's sound table).
inline constexpr int32_t kButtonSoundPress = 1;
inline constexpr int32_t kButtonSoundMoveOut = 2;
inline constexpr int32_t kButtonSoundLongPress = 3;
inline constexpr int32_t kButtonSoundDecide = 4;
inline constexpr int32_t kButtonSoundMultiTap = 5;
// Sound ids a button may play (1-5) and keep entries of its own for (< 6).
inline constexpr uint32_t kButtonSoundMask = 0x3E;
inline constexpr int32_t kButtonOwnSoundLimit = 6;

// The pad's decide button.
inline constexpr uint32_t kPadDecideButton = 27;

inline constexpr uint32_t kButtonFlagEnabled = 0x1;
inline constexpr int32_t kNoHighlightPart = -1;

class ButtonBase : public WidgetClass<ButtonBase, WidgetBase> {
 public:
  ButtonBase(WidgetBase* parent, int32_t creation_flags);
  ~ButtonBase() override;

  static const char* StaticTypeName() { return kButtonBaseTypeName; }
  static const WidgetClassDescription& Description();

  int32_t OnPad(WidgetEvent* event) override;         // 5
  int32_t OnPanelTouch(WidgetEvent* event) override;  // 9
  int32_t OnGesture(WidgetEvent* event) override;     // 10
  // 3 (preparing) while the layouter is dirty, a child prepares or a part
  // is busy, when the stored state is 0, 1 or 3; else the stored state.
  int32_t GetState() override;  // 27
  // Every part but the highlight part; 1 when the second pass is needed.
  int32_t Draw(void* context) override;         // 43
  int32_t DrawOverlay(void* context) override;  // 44: the highlight part
  void OnTouchCaptureChanged(int32_t panel, int32_t pointer, uint8_t notify) override;  // 45
  // 0, or 0x80AF4101 without a part under the slot id.
  int32_t SetDrawObjSurface(Surface* surface, uint8_t slot_id, uint8_t index) override;  // 60
  int32_t GetDrawObjSurface(RefPtr<Surface>* out, uint8_t slot_id,
                            uint8_t index) override;                            // 62
  int32_t SetDrawObjString(const char16_t* text, uint8_t slot_id) override;    // 67
  int32_t GetDrawObjString(WString* out, uint8_t slot_id) override;            // 69
  // The button's own entry of that id first, else the widget's table.
  SoundEntry* FindSoundIndex(int32_t sound_index) override;  // 71

  // Keeps a copy of the entry, with the id written in, for ids below 6;
  // other ids are ignored.
  virtual void SetSoundEntry(int32_t sound_index, const SoundEntry& entry);  // 72
  // Raises the id with a notify event (phase 1, route 1, no data).
  virtual void NotifyCallback(int32_t id);  // 76
  // Makes the part of the slot id when the class has one; none here.
  virtual void CreatePart(uint8_t slot_id) {}  // 77
  // The button state afterwards; presses (2, 3, 4) only while ready.
  virtual uint32_t SetButtonState(uint32_t state);  // 78

  void ChangeState(int32_t visual);
  void SetHighlightPart(int32_t slot_id);
  void StartPulse();

  // What the "enable" attribute does: raises 0x10000002 and disables, or
  // raises 0x10000001 and returns to normal, when the bit changes.
  void SetEnabled(bool enabled);
  bool IsEnabled() const { return (button_flags_ & kButtonFlagEnabled) != 0; }

  int32_t highlight_part() const { return highlight_part_; }
  uint32_t button_state() const { return button_state_; }
  const Array<SoundEntry>& sound_entries() const { return sound_entries_.entries(); }

 private:
  // One step of the highlight part's colour from `start` to its colour
  // with alpha `alpha`; replacing (mode 2) or queued (mode 0).
  void AddHighlightStep(const Vector4& start, float alpha, float duration_ms, uint32_t curve,
                        uint32_t mode, AnimationCallback end);
  static void PulseEnded(Timer* timer, WidgetAnimation* animation, WidgetBase* widget,
                         uintptr_t word_a, uintptr_t word_b);
  // The press of touch down and of a pointer back on the button.
  void Press(int32_t panel, int32_t pointer, WidgetEvent* event);
  // Callback 0x10000001 and the normal state.
  void BackToNormal();

  int32_t highlight_part_ = kNoHighlightPart;
  uint32_t button_state_ = kButtonNormal;
  uint32_t button_flags_ = kButtonFlagEnabled;
  OwnSoundEntries sound_entries_{kButtonOwnSoundLimit, SameSoundIndex::kKeepBoth};
};

}  // namespace qel::widget
