// Directbar ("directbar"): a touch bar with a short list of items stacked
// from top to bottom. At rest it is closed (only a 64 x 64 launch button
// shows) or open (a background strip with the item labels). A press opens
// it and tracks one finger; while the finger slides along the bar a balloon
// beside it shows the item under the finger, and lifting the finger chooses
// that item. The bar then returns to its rest state.
//
// Parts by slot id, drawn in this order:
//   0 background plane ("bg_obj"), 1 item labels ("label_obj"),
//   2 marker column (styled like the labels), 3 balloon plane
//   ("balloon_obj"), 4 balloon text, 5 launch button ("launchbtn_obj").
// Only the planes take the widget's size from the base; ResizeDrawObjs
// sizes every part.
//
// The type word: bits 0-3 the balloon type (bit 0 mirrors the bar to the
// other side, bit 1 a large fixed 108 x 108 balloon with the item shown as a
// selection in the label instead of a small one that follows the finger),
// bits 4-7 the bar type (0: rests closed, else rests open).
//
// Bar states: 0 open, 1 tracking a finger, 2 tracking a finger that has left
// the widget, 3 closed, 4 hidden, 5 none yet (construction only).
//
// Callbacks, fired with a notify event whose first parameter is given:
//   0x10000001 a press starts tracking on a closed bar (0);
//   0x10000002 the tracked finger is released on an item (the item);
//   0x10000003 the item under the tracked finger changes (the item);
//   0x10000004 the tracked finger leaves the widget (0);
//   0x10000005 cancel: released outside the hit margin, or the last touch
//              capture ended while the bar was not at rest (0).
//
// A bar without items (an empty label, or commas only) fits no label and
// ignores touches; so do events of a pointer index of 8 or more.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/runtime/maths/vector2.h"
#include "framework/runtime/maths/vector4.h"
#include "framework/runtime/string/wstring.h"
#include "framework/widget/base/widget_base.h"
#include "framework/widget/classes/class_pattern/widget_class.h"

namespace qel::widget {

inline constexpr char kDirectbarTypeName[] = "directbar";

enum DirectbarPart : uint8_t {
  kDirectbarPartBackground = 0,
  kDirectbarPartLabel = 1,
  kDirectbarPartMarker = 2,
  kDirectbarPartBalloon = 3,
  kDirectbarPartBalloonText = 4,
  kDirectbarPartLaunchButton = 5,
};
inline constexpr uint8_t kDirectbarPartCount = 6;

enum DirectbarState : int32_t {
  kDirectbarOpen = 0,
  kDirectbarTracking = 1,
  kDirectbarTrackingOutside = 2,
  kDirectbarClosed = 3,
  kDirectbarHidden = 4,
  kDirectbarNone = 5,
};

inline constexpr int32_t kDirectbarPressCallback = 0x10000001;
inline constexpr int32_t kDirectbarChosenCallback = 0x10000002;
inline constexpr int32_t kDirectbarHighlightCallback = 0x10000003;
inline constexpr int32_t kDirectbarLeftCallback = 0x10000004;
inline constexpr int32_t kDirectbarCancelCallback = 0x10000005;

inline constexpr float kDirectbarBalloonSize = 108.0f;
inline constexpr float kDirectbarLaunchButtonSize = 64.0f;
inline constexpr float kDirectbarStateMs = 240.0f;
// The item bands leave this much of the bar's height free at the top and
// at the bottom.
inline constexpr float kDirectbarListMargin = 26.0f;
inline constexpr uint32_t kDirectbarDefaultType = 2;

// Animation keys of the balloon and its text (property key + part).
inline constexpr uint32_t kDirectbarBalloonPositionKey = 0x20103;
inline constexpr uint32_t kDirectbarBalloonColourKey = 0x20303;
inline constexpr uint32_t kDirectbarTextPositionKey = 0x20104;
inline constexpr uint32_t kDirectbarTextColourKey = 0x20304;

class Directbar : public WidgetClass<Directbar, WidgetBase> {
 public:
  Directbar(WidgetBase* parent, int32_t creation_flags);
  ~Directbar() override;

  static const char* StaticTypeName() { return kDirectbarTypeName; }
  static const WidgetClassDescription& Description();

  int32_t OnPanelTouch(WidgetEvent* event) override;  // 9
  int32_t GetState() override;                        // 27
  void ResizeDrawObjs() override;                     // 39
  int32_t Draw(void* context) override;               // 43
  void OnTouchCaptureChanged(int32_t panel, int32_t pointer, uint8_t notify) override;  // 45
  // Parts 0 and 3 only; the widget state stays.
  int32_t SetDrawObjSurface(Surface* surface, uint8_t slot_id, uint8_t index) override;  // 60
  // Part 1 takes the comma-separated item list; the other text parts take
  // the text as it is.
  int32_t SetDrawObjString(const char16_t* text, uint8_t slot_id) override;  // 67
  int32_t GetDrawObjString(WString* out, uint8_t slot_id) override;          // 69

  // 0 always; nothing happens without the part.
  virtual int32_t SetPartColor(const Vector4& colour, uint8_t slot_id);  // 76
  virtual int32_t GetPartColor(Vector4* colour, uint8_t slot_id);        // 77
  // To the rest state and shown / to state 4 and hidden, over d ms.
  virtual void ShowBar(float duration_ms);  // 78
  virtual void HideBar(float duration_ms);  // 79

  // Lays the balloon out for the balloon type and stores the whole word.
  void ApplyType(uint32_t type_word);
  // Gives every part its target look for the state and starts the
  // animations towards it; does not store the state.
  void AnimateToState(int32_t state, float duration_ms);
  // The item whose band holds the touch y; 0 above the first band,
  // itemCount - 1 below the last.
  int32_t ItemIndexAt(float y) const;
  // (w - 52, pitch).
  Vector2 GetListMetrics() const;
  void SelectItem(int32_t index);
  void ClearSelection();

  int32_t RestState() const { return (type_word_ & 0xF0) == 0 ? kDirectbarClosed : kDirectbarOpen; }
  int32_t bar_state() const { return bar_state_; }
  void set_bar_state(int32_t state) { bar_state_ = state; }
  uint32_t type_word() const { return type_word_; }
  int32_t tracked_pointer() const { return tracked_pointer_; }
  float hit_margin() const { return hit_margin_; }
  void set_hit_margin(float margin) { hit_margin_ = margin; }
  uint32_t item_count() const { return item_count_; }
  int32_t highlighted_item() const { return highlighted_item_; }
  int32_t marker_item() const { return marker_item_; }
  const WString& label_text() const { return label_text_; }
  const std::vector<WString>& items() const { return items_; }
  bool label_laid_out() const { return label_laid_out_ != 0; }
  float launch_button_y() const { return launch_button_y_; }
  void set_launch_button_y(float y) { launch_button_y_ = y; }

 private:
  // Moves to the state when the bar is in another one.
  void MoveToState(int32_t state, float duration_ms = kDirectbarStateMs);
  void Notify(int32_t id, uint32_t parameter);
  void FitLabel();
  // The code is the panel touch sub-code of the event's step.
  void HandleBarTouch(WidgetEvent* event, uint32_t code);
  void OnTouchOpenOrClosed(WidgetEvent* event, uint32_t code, bool closed);
  void OnTouchTracking(WidgetEvent* event, uint32_t code);
  void OnTouchOutside(WidgetEvent* event, uint32_t code);
  // The pointer's touch point as the parent sees it, from its ray on the
  // bar's plane; false when there is none.
  bool PointerPoint(int32_t pointer, Vector4* point);
  void AnimatePart(uint8_t slot, uint32_t property_key, const Vector4& target, uint32_t curve,
                   float ms, uint32_t mode);
  void FadePart(uint8_t slot, uint32_t key, float alpha, float ms, uint32_t mode);

  int32_t bar_state_ = kDirectbarNone;
  uint32_t type_word_ = kDirectbarDefaultType;
  int32_t tracked_pointer_ = -1;
  float hit_margin_ = 30.0f;
  uint32_t item_count_ = 1;
  int32_t highlighted_item_ = -1;
  int32_t marker_item_ = -1;
  WString label_text_;
  uint8_t label_laid_out_ = 0;
  float launch_button_y_ = 0.0f;
  std::vector<WString> items_;
};

}  // namespace qel::widget
