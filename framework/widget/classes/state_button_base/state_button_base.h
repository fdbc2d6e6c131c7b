// StateButtonBase ("state_button_base"): the base of the two-state buttons
// (check box, radio button). A button base that is checked or unchecked,
// shows its state as a frame of the image part's vertical strip of
// frame_num frames (frame 0 unchecked, the last frame checked), plays the
// frames between the two over frame_num x frame_time milliseconds, raises
// 0x1000000B and plays "check" (6) or "uncheck" (7).
//
// Parts, made on demand and kept in slot-id order: 0 the image plane
// (made by the constructor), 1 the label text (it keeps its own size, set
// by LayoutLabel), 2 a highlight plane, 3 the glow plane (the highlight
// part). The label comes with a hook that places it once per change of
// the adjust modes, retrying every update while the text is not laid out.
//
// Self-sizing: on axes whose adjust mode is 2 or 3 the button takes the
// size of its shown parts (plus the layout record's margins) or of its
// children, whichever is larger, never below the record's minimum size.
// A centred button encloses content that lies off centre: the size is the
// extent plus twice the content's centre offset.
//
// What activation does belongs to the derived classes (Activate); it runs
// after "on_decide" is raised, or after "on_press" with tuck set.
// Main-loop thread only.
#pragma once

#include <cstdint>

#include "framework/runtime/maths/vector2.h"
#include "framework/widget/classes/button_base/button_base.h"

namespace qel::widget {

inline constexpr char kStateButtonBaseTypeName[] = "state_button_base";

enum StateButtonPart : uint8_t {
  kStatePartImage = 0,
  kStatePartLabel = 1,
  kStatePartHighlight = 2,
  kStatePartGlow = 3,
};

inline constexpr int32_t kStateButtonCallbackChanged = 0x1000000B;
inline constexpr int32_t kStateButtonSoundCheck = 6;
inline constexpr int32_t kStateButtonSoundUncheck = 7;
inline constexpr uint32_t kStateButtonPartRenderState = 0x41;
inline constexpr int32_t kStateButtonDefaultFrameNum = 2;
inline constexpr float kStateButtonDefaultFrameTime = 16.666667f;
// A negative duration selects frame_num x frame_time.
inline constexpr float kStateButtonDefaultDuration = -0.1f;

class StateButtonBase : public WidgetClass<StateButtonBase, ButtonBase> {
 public:
  // Creation flags of 0 or less, or with bit 0 set, make the image part.
  StateButtonBase(WidgetBase* parent, int32_t creation_flags);
  ~StateButtonBase() override;

  static const char* StaticTypeName() { return kStateButtonBaseTypeName; }
  static const WidgetClassDescription& Description();

  void OnAdjustFrame() override { UpdateAdjustedSize(); }                         // 56
  int32_t SetString(const char16_t* text) override {                             // 68
    return SetDrawObjString(text, kStatePartLabel);
  }
  int32_t GetString(WString* out) override { return GetDrawObjString(out, kStatePartLabel); }  // 70
  // Raises the id, then activates on "on_decide" (tuck 0) or "on_press"
  // (tuck 1); the activating id's handlers run at once, so they see the
  // state before the activation changes it.
  void NotifyCallback(int32_t id) override;  // 76
  // Parts 0-3; an existing part stays as it is, other ids make nothing.
  void CreatePart(uint8_t slot_id) override;  // 77

  void Check() { SetChecked(true, false, kStateButtonDefaultDuration); }     // 79
  void Uncheck() { SetChecked(false, false, kStateButtonDefaultDuration); }  // 80
  // An unchanged state does nothing. Otherwise 0x1000000B (new, old) is
  // raised at once, while the widget still reports the old state, then the state is
  // stored, the frames play (a negative duration: frame_num x frame_time)
  // and, when asked, "check" or "uncheck" plays.
  virtual void SetChecked(bool checked, bool play_sound, float duration_ms);  // 81
  virtual void Activate() {}                                                  // 82
  virtual void UpdateAdjustedSize();                                          // 83
  // False while the label's text is not laid out yet.
  virtual bool LayoutLabel();  // 84

  // The strip's end frame of the state, at once without a positive
  // duration, else over a timer of that many milliseconds.
  void ShowFrame(bool checked, float duration_ms);

  // Size fitting: the stored size, with each axis of adjust mode 2 or 3
  // replaced by extent + |2 x centre| (0 for an empty extent).
  Vector2 FitSize(const Vector2& extent, const Vector2& centre) const;
  Vector2 PartsExtent() const;
  Vector2 ChildrenExtent();

  bool checked() const { return checked_ != 0; }
  int32_t frame_num() const { return frame_num_; }
  float frame_time() const { return frame_time_; }
  bool tuck() const { return tuck_ != 0; }
  void set_frame_num(int32_t n) { frame_num_ = n; }
  void set_frame_time(float ms) { frame_time_ = ms; }
  void set_tuck(bool on) { tuck_ = on ? 1 : 0; }

 private:
  uint8_t checked_ = 0;
  // The state a change is on its way to while its handlers run (they see
  // checked_ still old); kNoChange otherwise. A handler that asks for that
  // state again changes nothing more.
  static constexpr uint8_t kNoChange = 0xFF;
  uint8_t changing_to_ = kNoChange;
  int32_t frame_num_ = kStateButtonDefaultFrameNum;
  float frame_time_ = kStateButtonDefaultFrameTime;
  uint8_t tuck_ = 0;
};

}  // namespace qel::widget
