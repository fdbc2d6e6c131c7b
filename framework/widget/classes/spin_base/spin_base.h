// SpinBase ("spin_base"): the base of the spin controls. It shows one
// value of an integer range as text (its label) and lets the user pick
// another on a drum, a vertical wheel of rows (SpinBasePopup) that the spin
// creates as a child over itself while it is open.
//
// How it works:
// - Range. Nothing shows before the first SetRange; a value of -1 means
//   none (the drum starts at its lowest row). A text, when set, is shown
//   instead of the value and offered as an extra row above min.
// - Open and closed. An on-click spin (active_on_click 1) opens on a tap
//   of the front panel and closes when a tap on the drum commits; an
//   always-open spin (0) keeps its drum and commits whenever the drum
//   comes to rest.
// - Callbacks: 0x10000001 a committed value (parameter 0), 0x10000002 the
//   drum starts moving, 0x10000003 it came to rest.
//
// The text of a value is the derived class's (FormatValue); the spin is
// not registered as a class of its own. Main-loop thread only.
#pragma once

#include <cstdint>

#include "framework/runtime/string/wstring.h"
#include "framework/widget/base/widget_base.h"
#include "framework/widget/classes/class_pattern/widget_class.h"

namespace qel::widget {

inline constexpr char kSpinBaseTypeName[] = "spin_base";

inline constexpr int32_t kSpinCallbackCommitted = 0x10000001;
inline constexpr int32_t kSpinCallbackMoving = 0x10000002;
inline constexpr int32_t kSpinCallbackSettled = 0x10000003;
// Commit reasons: a tap on the drum, the drum came to rest.
inline constexpr int32_t kSpinReasonTap = 0;
inline constexpr int32_t kSpinReasonRest = 15;
inline constexpr int32_t kSpinNoValue = -1;

enum SpinPart : uint8_t {
  kSpinPartBackground = 0,
  kSpinPartLabel = 1,
};
// GetDrawObj ids of the open drum's rows (slot id - 2).
inline constexpr uint8_t kSpinFirstRowId = 2;
inline constexpr uint8_t kSpinLastRowId = 11;

class SpinBasePopup;

class SpinBase : public WidgetClass<SpinBase, WidgetBase> {
 public:
  SpinBase(WidgetBase* parent, int32_t creation_flags);
  ~SpinBase() override;

  static const char* StaticTypeName() { return kSpinBaseTypeName; }

  // A front-panel tap opens a closed on-click spin.
  int32_t OnGesture(WidgetEvent* event) override;  // 10
  // The open drum follows: a spin sized after it opened (as a page's
  // layout sizes it after its record opened an always-open drum) would
  // otherwise keep a drum of no size.
  int32_t ApplySize(const Vector4& size, uint32_t mask, uint8_t record) override;  // 38
  // Ids 2-11: the open drum's rows.
  DrawObj* GetDrawObj(uint8_t slot_id) override;  // 59
  // Only the background (slot id 0); -1 for every other slot id.
  int32_t SetDrawObjSurface(Surface* surface, uint8_t slot_id, uint8_t index) override;  // 60
  int32_t GetDrawObjSurface(RefPtr<Surface>* out, uint8_t slot_id,
                            uint8_t index) override;  // 62
  // The text shown instead of the value (and offered on the drum); 0.
  int32_t SetString(const char16_t* text) override;  // 68
  // The text of a value.
  virtual WString FormatValue(int32_t value) = 0;  // 76

  // 0; 0x80AF008E, changing nothing, for a value other than -1 outside
  // [min, max] or for min above max (a looping drum would wrap over a count
  // of no values).
  [[nodiscard]] int32_t SetRange(int32_t min, int32_t max, int32_t value, bool loop);
  // Shows the value or the text while closed; opens or closes the drum.
  void UpdateDisplay();
  // Reasons 0 (tap) and 15 (rest); an on-click spin commits only on a tap,
  // an always-open one only at rest. Stores the value, clears the text and
  // raises 0x10000001.
  void SetValue(int32_t value, int32_t reason);
  // 1 -> 0 raises 0x10000002, 0 -> 1 raises 0x10000003.
  void SetSettled(bool settled);
  // What the "active_on_click" key does: a change also sets active to the
  // opposite and refreshes the display.
  void SetActiveOnClick(bool on);

  int32_t min() const { return min_; }
  int32_t max() const { return max_; }
  int32_t value() const { return value_; }
  bool loop() const { return loop_ != 0; }
  const WString& text() const { return text_; }
  bool active_on_click() const { return active_on_click_ != 0; }
  bool ranged() const { return ranged_ != 0; }
  bool active() const { return active_ != 0; }
  bool settled() const { return settled_ != 0; }
  SpinBasePopup* popup() const { return popup_; }

 private:
  void Notify(int32_t id, int32_t value);

  int32_t min_ = 0;
  int32_t max_ = 0;
  int32_t value_ = 0;
  uint8_t loop_ = 0;
  WString text_;
  int32_t active_on_click_ = 1;
  uint8_t ranged_ = 0;
  int32_t active_ = 0;
  SpinBasePopup* popup_ = nullptr;  // a child of the spin; the tree owns it
  int32_t settled_ = 1;
};

}  // namespace qel::widget
