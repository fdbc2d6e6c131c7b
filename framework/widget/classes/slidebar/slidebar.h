// Slidebar ("slidebar"): a horizontal slide bar for an integer value from 0
// to a maximum. A base plane, an optional bar fill that grows from the left
// end to the slider, a draggable slider child with an optional glow while
// it holds a touch, and up to three labels (value, minimum, maximum) that it
// fills with numbers and places beside, above or below their anchors.
//
// The value changes by dragging the slider (touch mode 1 only the slider
// takes a press; mode 0 a press anywhere on the bar makes the slider take
// the finger), or by the pad's buttons 3 (down) and 4 (up), on a press and
// on each repeat. While dragging the value follows the slider and callback
// 0 reports each change of the rounded value; at the end the slider glides
// to the committed value's place. SetValue, SetMax and the pad fire no
// callback.
//
// Parts by index (ResolvePart): 0 the base (slot id 0), 1 the bar fill
// (slot id 1, made on demand right after the base, its own size), 2 the
// slider's plane, 3 the slider's glow (slider slot id 3).
//
// Result codes: 0; 0x80AF008E for an argument out of range (nothing
// changes); -1 for a part it does not have.
#pragma once

#include <cstdint>

#include "framework/runtime/containers/array.h"
#include "framework/widget/base/widget_base.h"
#include "framework/widget/classes/class_pattern/widget_class.h"
#include "framework/widget/classes/plane/plane.h"
#include "framework/widget/records/sound_entry.h"

namespace qel::widget {

inline constexpr char kSlidebarTypeName[] = "slidebar";
// The slide bar's slider has a type name of its own.
inline constexpr char kSlidebarSliderTypeName[] = "slider";

inline constexpr int32_t kSlidebarPartBase = 0;
inline constexpr int32_t kSlidebarPartBar = 1;
inline constexpr int32_t kSlidebarPartSlider = 2;
inline constexpr int32_t kSlidebarPartGlow = 3;

inline constexpr int32_t kSlidebarLabelValue = 0;
inline constexpr int32_t kSlidebarLabelMin = 1;
inline constexpr int32_t kSlidebarLabelMax = 2;
inline constexpr int32_t kSlidebarLabelCount = 3;

inline constexpr int32_t kSlidebarValueCallback = 0;
inline constexpr int32_t kSlidebarDragBeginCallback = 1;
inline constexpr int32_t kSlidebarDragEndCallback = 2;
inline constexpr int32_t kSlidebarLabelTextCallback = 0x20001000;

inline constexpr int32_t kSlidebarSoundDragBegin = 0;
inline constexpr int32_t kSlidebarSoundDragEnd = 1;

inline constexpr float kSlidebarLabelMargin = 5.0f;

// The slider: a plane whose further draw objects that take the widget's
// size follow the size of the plane's own.
class SlidebarSlider final : public WidgetClass<SlidebarSlider, Plane> {
 public:
  explicit SlidebarSlider(WidgetBase* bar);
  static const char* StaticTypeName() { return kSlidebarSliderTypeName; }
  void ResizeDrawObjs() override;  // 39
};

class Slidebar : public WidgetClass<Slidebar, WidgetBase> {
 public:
  explicit Slidebar(WidgetBase* parent = nullptr, int32_t creation_flags = -1);
  ~Slidebar() override = default;

  static const char* StaticTypeName() { return kSlidebarTypeName; }
  static const WidgetClassDescription& Description();

  int32_t OnPad(WidgetEvent* event) override;          // 5
  int32_t OnTouch(WidgetEvent* event) override;        // 8
  int32_t OnPanelTouch(WidgetEvent* event) override;   // 9
  int32_t GetState() override;                         // 27
  int32_t ApplyColor(const Vector4& colour) override;  // 37
  void ResizeDrawObjs() override;                      // 39
  // The slot id is a part index.
  SharedRef<DrawObj> SetDrawObj(const SharedRef<DrawObj>& ref, uint8_t slot_id) override;  // 58
  DrawObj* GetDrawObj(uint8_t slot_id) override;                                          // 59
  int32_t SetDrawObjSurface(Surface* surface, uint8_t slot_id, uint8_t index) override;   // 60
  SoundEntry* FindSoundIndex(int32_t sound_index) override;                               // 71
  // Replaces the bar's own entry of the index (0..1; others are ignored).
  virtual void SetSoundEntry(int32_t sound_index, const SoundEntry& entry);               // 72

  virtual int32_t SetPartColor(const Vector4& colour, int32_t part);   // 76
  virtual int32_t GetPartColor(Vector4* colour, int32_t part);         // 77
  virtual int32_t SetPartSize(const Vector4& size, int32_t part);      // 78
  virtual int32_t GetPartSize(Vector4* size, int32_t part);            // 79
  [[nodiscard]] virtual int32_t SetTouchMode(int32_t mode);            // 80
  [[nodiscard]] virtual int32_t SetMax(int32_t max);                   // 81
  virtual int32_t SetValue(int32_t value, bool animate);               // 82
  [[nodiscard]] virtual int32_t SetAnimation(float time_ms, int32_t curve);  // 83
  [[nodiscard]] virtual int32_t SetLabelWidget(WidgetBase* label, int32_t index);  // 84
  [[nodiscard]] virtual int32_t ClearLabelWidget(int32_t index);       // 85
  virtual WidgetBase* GetLabelWidget(int32_t index);                   // 86
  [[nodiscard]] virtual int32_t SetLabelMode(int32_t mode, int32_t index);      // 87
  [[nodiscard]] virtual int32_t SetLabelPosMode(int32_t mode, int32_t index);   // 88
  [[nodiscard]] virtual int32_t SetLabelMargin(float margin, int32_t index);    // 89
  virtual void CreateSliderGlow();                                     // 90
  virtual WidgetBase* ResolvePart(int32_t part, uint8_t* slot_id);     // 91
  virtual void SetPartEnabled(int32_t part, bool on);                  // 92
  virtual void ClampValue();                                           // 93
  virtual void UpdateSliderPosition(bool animate);                     // 94
  virtual void UpdateLabelText(int32_t index);                         // 95
  virtual void UpdateLabelPosition(int32_t index);                     // 96
  virtual void OnTouchPress(WidgetEvent* event);                       // 97
  virtual void OnDragStart(WidgetEvent* event);                        // 98
  virtual void OnDragMove(WidgetEvent* event);                         // 99
  virtual void OnDragEnd(WidgetEvent* event, bool cancelled);          // 100
  virtual void UpdateValueFromSlider();                                // 101

  // Makes the bar fill (when it has none) and places it.
  void CreateBarFill();

  SlidebarSlider* slider() const { return slider_; }
  int32_t touch_mode() const { return touch_mode_; }
  int32_t max() const { return max_; }
  int32_t value() const { return value_; }
  float ratio() const { return ratio_; }
  int32_t finger() const { return finger_; }
  float animation_time() const { return animation_time_; }
  int32_t animation_curve() const { return animation_curve_; }
  int32_t label_mode(int32_t i) const { return label_modes_[i]; }
  int32_t label_pos_mode(int32_t i) const { return label_pos_modes_[i]; }
  float label_margin(int32_t i) const { return label_margins_[i]; }

 private:
  void Notify(int32_t id, uint32_t parameter);
  DrawObj* PartDrawObj(int32_t part) { return GetDrawObj(static_cast<uint8_t>(part)); }
  static bool IsLabelIndex(int32_t index) { return index >= 0 && index < kSlidebarLabelCount; }

  // [0] the slider, [1..3] the labels; not owning (all are children).
  Array<WidgetBase*> parts_;
  SlidebarSlider* slider_ = nullptr;
  int32_t touch_mode_ = 0;
  int32_t max_ = 100;
  int32_t value_ = 0;
  float animation_time_ = 150.0f;
  int32_t animation_curve_ = 0;
  int32_t label_modes_[kSlidebarLabelCount] = {0, 0, 0};
  int32_t label_pos_modes_[kSlidebarLabelCount] = {0, 0, 0};
  float label_margins_[kSlidebarLabelCount] = {kSlidebarLabelMargin, kSlidebarLabelMargin,
                                               kSlidebarLabelMargin};
  float ratio_ = 0.0f;
  int32_t finger_ = -1;
  Array<SoundEntry> sound_entries_;
};

}  // namespace qel::widget
