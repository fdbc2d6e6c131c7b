// ProgressbarTouch ("progressbar_touch"): a progress bar whose bar 0 the
// user sets by touch. It owns a slider (slot ids 7 and 8 reach the
// slider's plane and glow) that sits at the end of bar 0 and is dragged
// along the bar with one finger; a press anywhere on the bar hands the
// finger to the slider. While it moves the value is
// (x / W + 0.5) x maximum, from the slider's x relative to the bar's
// origin and the bar's width W; the minimum plays no part in it but bar 0
// is clamped as always.
//
// With slider mode 1 and bar mode 1 the slider stops at bar 1's end. An
// optional slider label follows the slider during a drag and shows the
// value ("%d%%" of the maximum, or "%d"). While a finger drags, the
// program's values for bar 0 are refused with 0x80AF0021 (queued ones are
// dropped the same way): the finger wins.
//
// Callbacks (value as a float in the first parameter word): 0x10000001 a
// drag starts, 0x10000002 the slider moves, 0x10000003 the drag ends (end
// flag in the second word: 0 released, 1 the second end form), 0x10000000
// when a start or move changed bar 0. Sounds: 0 "drag_begin", 1
// "drag_end".
#pragma once

#include <cstdint>

#include "framework/widget/classes/common/own_sound_entries.h"
#include "framework/widget/classes/progress_bar/progressbar.h"

namespace qel::widget {

inline constexpr char kProgressbarTouchTypeName[] = "progressbar_touch";

inline constexpr uint8_t kProgressPartSlider = 7;
inline constexpr uint8_t kProgressPartSliderGlow = 8;
inline constexpr uint32_t kProgressDirtySliderLabel = 0x10;

inline constexpr int32_t kTouchBarCallbackChanged = 0x10000000;
inline constexpr int32_t kTouchBarCallbackStart = 0x10000001;
inline constexpr int32_t kTouchBarCallbackMove = 0x10000002;
inline constexpr int32_t kTouchBarCallbackEnd = 0x10000003;
inline constexpr int32_t kTouchBarSoundBegin = 0;
inline constexpr int32_t kTouchBarSoundEnd = 1;

// The slider's tracking callbacks.
inline constexpr int32_t kSliderTrackStart = 0x2000D;
inline constexpr int32_t kSliderTrackMove = 0x2000E;
inline constexpr int32_t kSliderTrackEnd = 0x2000F;
inline constexpr int32_t kSliderTrackEndOther = 0x20012;

class ProgressbarTouchSlider;

class ProgressbarTouch : public WidgetClass<ProgressbarTouch, Progressbar> {
 public:
  ProgressbarTouch(WidgetBase* parent, int32_t creation_flags);
  ~ProgressbarTouch() override;

  static const char* StaticTypeName() { return kProgressbarTouchTypeName; }
  static const WidgetClassDescription& Description();

  int32_t OnTouch(WidgetEvent* event) override;       // 8
  int32_t OnPanelTouch(WidgetEvent* event) override;  // 9
  // Also preparing while the slider or the slider label prepares.
  int32_t GetState() override;                        // 27
  // The slider and the slider label take the colour too.
  int32_t ApplyColor(const Vector4& colour) override;  // 37
  SoundEntry* FindSoundIndex(int32_t sound_index) override;  // 71
  // Sound indexes 0 and 1; a new entry replaces one of the same index.
  virtual void SetSoundEntry(int32_t sound_index, const SoundEntry& entry);  // 72
  // 0x80AF0021 for bar 0 while a finger drags the slider.
  int32_t SetValue(uint8_t animate, int32_t index, float value) override;  // 90
  WidgetBase* ResolvePart(uint8_t slot_id, uint8_t* out_slot_id) override;  // 105
  void ApplyDirty() override;                                              // 108
  void UpdateBar(int32_t index, bool animate) override;                    // 110

  // -1 for a slot id that does not resolve.
  virtual int32_t SetPartSize(const Vector4& size, uint8_t slot_id);   // 113
  virtual int32_t GetPartSize(Vector4* size, uint8_t slot_id);         // 114
  virtual int32_t SetSliderMode(int32_t mode);                         // 115
  virtual int32_t GetSliderMode() { return slider_mode_; }             // 116
  virtual int32_t SetSliderLabelWidget(WidgetBase* label);             // 117
  virtual int32_t ClearSliderLabelWidget();                            // 118
  virtual WidgetBase* GetSliderLabelWidget() { return slider_label_; }  // 119
  virtual int32_t SetSliderLabelMode(int32_t mode);                    // 120
  virtual int32_t GetSliderLabelMode() { return slider_label_mode_; }  // 121
  virtual int32_t SetSliderLabelPosMode(int32_t mode);                 // 122
  virtual int32_t GetSliderLabelPosMode() { return slider_label_pos_mode_; }  // 123
  virtual int32_t SetSliderLabelMargin(float margin);                  // 124
  virtual float GetSliderLabelMargin() { return slider_label_margin_; }  // 125
  virtual void CreateSliderGlow();                                     // 126
  virtual void ShowPart(uint8_t slot_id, bool shown);                  // 127
  virtual void UpdateSliderPosition(bool animate);                     // 128
  virtual void UpdateSliderLimits();                                   // 129
  virtual void UpdateSliderLabel(float value);                         // 130
  virtual void UpdateSliderLabelPosition();                            // 131
  virtual void OnTouchPreview(WidgetEvent* event);                     // 132
  virtual void OnSliderDragStart(WidgetEvent* event);                  // 133
  virtual void OnSliderDragMove(WidgetEvent* event);                   // 134
  virtual void OnSliderDragEnd(WidgetEvent* event, uint32_t flag);     // 135
  virtual void ApplySliderDrag(int32_t callback_id, uint32_t flag);    // 136

  // The slider's tracking callback: start, move and both end forms.
  static void OnSliderTracking(int32_t id, EventHandler* handler, WidgetEvent* event,
                               uintptr_t bar);

  ProgressbarTouchSlider* slider() const { return slider_; }
  int32_t dragging_pointer() const { return dragging_pointer_; }

 private:
  void Notify(int32_t id, float value, uint32_t flag);

  ProgressbarTouchSlider* slider_ = nullptr;  // a child: the tree owns it
  WidgetBase* slider_label_ = nullptr;        // not owned
  int32_t slider_mode_ = 0;
  int32_t slider_label_mode_ = 0;
  int32_t slider_label_pos_mode_ = 0;
  float slider_label_margin_ = 5.0f;
  int32_t dragging_pointer_ = -1;
  OwnSoundEntries sound_entries_{2, SameSoundIndex::kReplaceAtEnd};
};

}  // namespace qel::widget
