// ScrollbarTouch ("scrollbar_touch"): the scroll bar the user operates. The
// slider can be dragged along the bar (its one-pointer tracking, limited so
// that its centre travels exactly over the bar), and a finger on the track
// pages towards itself, again after 300 ms of holding and then on every hold
// event that finds the hold time at 300 ms or more (the counter goes back to
// 295 ms after each step), or, in page scroll mode 2, only reports the
// direction. It keeps all of Scrollbar's geometry.
//
// Two independent touch owners: the slider pointer (from drag start to drag
// end) and the base pointer (from a press on the track to its release or
// cancel). While the slider is dragged the track ignores touches, and a drag
// start lets go of a held track.
//
// Parts: those of Scrollbar plus 4, the base glow, the bar's own draw object
// of slot id 4 (not sized with the bar), on while a finger pages from
// outside the slider, kept at the touch point along the bar. The slider glow
// (part 3) is on while a drag runs.
//
// Callbacks fired on the bar with a notify event:
//   0x10000000 the scroll position changed by dragging or paging;
//   0x10000001 a slider drag begins;
//   0x10000002 a slider drag ends, parameter 0 = 1 when the tracking was
//              suspended (gesture 18), else 0;
//   0x20001000 the track is touched in page scroll mode 2, parameter 0 = +1
//              towards the end of the bar, -1 towards its start.
// Sounds: 0 "drag_begin", 1 "drag_end", 2 "page_scroll",
// 3 "page_scroll_repeat".
#pragma once

#include <cstdint>

#include "framework/runtime/containers/array.h"
#include "framework/widget/classes/scrollbar/scrollbar.h"
#include "framework/widget/records/sound_entry.h"

namespace qel::widget {

inline constexpr char kScrollbarTouchTypeName[] = "scrollbar_touch";

inline constexpr int32_t kBarPartBaseGlow = 4;

// Callback ids.
inline constexpr int32_t kBarDraggedCallback = 0x10000000;
inline constexpr int32_t kBarDragBeginCallback = 0x10000001;
inline constexpr int32_t kBarDragEndCallback = 0x10000002;
inline constexpr int32_t kBarPageDirectionCallback = 0x20001000;

// Sound indexes.
inline constexpr int32_t kBarSoundDragBegin = 0;
inline constexpr int32_t kBarSoundDragEnd = 1;
inline constexpr int32_t kBarSoundPageScroll = 2;
inline constexpr int32_t kBarSoundPageScrollRepeat = 3;
inline constexpr int32_t kBarSoundCount = 4;

// Page scroll modes.
inline constexpr int32_t kPageScrollOff = 0;
inline constexpr int32_t kPageScrollSelf = 1;
inline constexpr int32_t kPageScrollReport = 2;

// Holding the track pages again once the hold time reaches this, and the
// time goes back to the second value after each repeated step.
inline constexpr float kPageRepeatMs = 300.0f;
inline constexpr float kPageRepeatRestartMs = 295.0f;
// One page is this share of the view length.
inline constexpr float kPageStepShare = 0.8f;

class ScrollbarTouch : public WidgetClass<ScrollbarTouch, Scrollbar> {
 public:
  ScrollbarTouch(WidgetBase* parent, int32_t creation_flags);
  ~ScrollbarTouch() override;

  static const char* StaticTypeName() { return kScrollbarTouchTypeName; }
  static const WidgetClassDescription& Description();

  // Track handling first, then the inherited handler.
  int32_t OnTouch(WidgetEvent* event) override;       // 8
  int32_t OnPanelTouch(WidgetEvent* event) override;  // 9
  // The bar's own entry of the index, else the sound table's.
  SoundEntry* FindSoundIndex(int32_t sound_index) override;  // 71
  // Replaces the bar's own entry of the index (0..3; others are ignored).
  virtual void SetSoundEntry(int32_t sound_index, const SoundEntry& entry);  // 72
  void CreateSliderGlow() override;                                   // 81
  WidgetBase* ResolvePart(int32_t part, uint8_t* slot_id) override;  // 94
  void UpdateSlider(bool animate) override;                           // 95

  // 0, or 0x80AF008E outside 0..2 (the mode stays).
  [[nodiscard]] virtual int32_t SetPageScrollMode(int32_t mode);  // 97
  virtual void CreateBaseGlow();                                  // 98
  virtual void SetBaseGlowSize(const Vector4& size);              // 99
  virtual Vector4 GetBaseGlowSize();                              // 100
  virtual void HandleBarTouch(WidgetEvent* event);                // 101
  virtual void OnDragStart(WidgetEvent* event);                   // 102
  virtual void OnDragMove(WidgetEvent* event);                    // 103
  virtual void OnDragEnd(WidgetEvent* event, bool suspended);     // 104
  virtual void UpdateDrag();                                      // 105

  int32_t page_scroll_mode() const { return page_scroll_mode_; }
  int32_t base_pointer() const { return base_pointer_; }
  int32_t slider_pointer() const { return slider_pointer_; }
  float repeat_time() const { return repeat_time_; }
  const Array<SoundEntry>& sound_entries() const { return sound_entries_; }

 private:
  // Pages towards the base pointer's touch point.
  void PageStep();
  void Notify(int32_t id, uint32_t parameter);
  // The base glow's place: the base pointer's touch point along the bar.
  void PlaceBaseGlow();
  void SetBaseGlowOn(bool on);
  // Whether the finger's touch record names this bar (not the slider).
  bool TouchIsOnBar(int32_t panel, int32_t finger);
  // The base pointer's touch record when it lies on this bar, else null.
  const HitRecord* BasePointerHit();

  int32_t page_scroll_mode_ = kPageScrollSelf;
  int32_t base_pointer_ = -1;
  int32_t slider_pointer_ = -1;
  float repeat_time_ = 0.0f;
  int32_t base_panel_ = 0;
  Array<SoundEntry> sound_entries_;
};

}  // namespace qel::widget
