// ImageSlidebar ("image_slidebar"): picks one of a few steps (5 by
// default), as a row of rating marks does. A base image (slot id 0) spans
// the widget and a bar image (slot id 1) covers it from the left up to the
// chosen step. The step is chosen by touch, across the widget, or by the
// pad's direction buttons 3 (down) and 4 (up), with repeat; the bar moves
// there along an animation.
//
// Base mode 1: the lowest step is 1; base mode 0: 0 (nothing chosen), and
// a press up to a quarter step left of the bar still chooses 0. Texture
// mode 1 repeats both images once per step, so that one mark texture makes
// the whole row.
//
// Callbacks: 0x10000001 a touch choice starts, 0x10000000 a touch move
// changed the step, 0x10000002 the touch choice ends (first parameter 0
// released, 1 cancelled). Sounds: 0 "drag_begin", 1 "drag_end".
#pragma once

#include <cstdint>

#include "framework/widget/classes/class_pattern/widget_class.h"
#include "framework/widget/classes/common/own_sound_entries.h"
#include "framework/widget/records/sound_entry.h"

namespace qel::widget {

inline constexpr char kImageSlidebarTypeName[] = "image_slidebar";

enum ImageSlidebarPart : uint8_t {
  kImageSlidebarPartBase = 0,
  kImageSlidebarPartBar = 1,
};

inline constexpr int32_t kImageSlidebarCallbackChanged = 0x10000000;
inline constexpr int32_t kImageSlidebarCallbackStart = 0x10000001;
inline constexpr int32_t kImageSlidebarCallbackEnd = 0x10000002;
inline constexpr int32_t kImageSlidebarSoundBegin = 0;
inline constexpr int32_t kImageSlidebarSoundEnd = 1;
inline constexpr uint32_t kImageSlidebarRegionKey = 0x1000C;

class ImageSlidebar : public WidgetClass<ImageSlidebar, WidgetBase> {
 public:
  ImageSlidebar(WidgetBase* parent, int32_t creation_flags);
  ~ImageSlidebar() override;

  static const char* StaticTypeName() { return kImageSlidebarTypeName; }
  static const WidgetClassDescription& Description();

  int32_t OnPad(WidgetEvent* event) override;         // 5
  int32_t OnTouch(WidgetEvent* event) override;       // 8
  int32_t OnPanelTouch(WidgetEvent* event) override;  // 9
  int32_t GetState() override;                        // 27
  void ResizeDrawObjs() override;                     // 39
  // 0, or 0x80AF4101 without the part.
  int32_t SetDrawObjSurface(Surface* surface, uint8_t slot_id, uint8_t index) override;  // 60
  SoundEntry* FindSoundIndex(int32_t sound_index) override;                             // 71

  // Sound indexes 0 and 1; an entry of the same index is replaced.
  virtual void SetSoundEntry(int32_t sound_index, const SoundEntry& entry);  // 72
  // 0, or -1 without the part.
  virtual int32_t SetPartColor(const Vector4& colour, uint8_t slot_id);   // 76
  virtual int32_t GetPartColor(Vector4* colour, uint8_t slot_id);         // 77
  // 0 or 0x80AF008E for a value out of range.
  [[nodiscard]] virtual int32_t SetBaseMode(int32_t mode);                // 78
  [[nodiscard]] virtual int32_t SetTexMode(int32_t mode);                 // 79
  [[nodiscard]] virtual int32_t SetCount(int32_t count);                  // 80
  virtual int32_t SetIndex(int32_t index, bool animate);                  // 81
  [[nodiscard]] virtual int32_t SetAnimation(int32_t curve, float time_ms);  // 82
  virtual void ClampIndex();                                              // 83
  virtual void UpdateBaseRegion();                                        // 84
  virtual void UpdateBar(bool animate);                                   // 85
  virtual void OnTouchEvent(WidgetEvent* event);                          // 86
  virtual void UpdateFromTouch();                                         // 87
  virtual void EndTouch(uint32_t cancelled);                              // 88

  // The texture region (left, top, right, bottom) of a plane part, at once
  // without a timer, else animated from its current region.
  void SetPartTexRegion(uint8_t slot_id, const Vector4& region, std::unique_ptr<Timer> timer,
                        uint32_t mode);

  int32_t base_mode() const { return base_mode_; }
  int32_t tex_mode() const { return tex_mode_; }
  int32_t count() const { return count_; }
  int32_t index() const { return index_; }
  float ratio() const { return ratio_; }
  float anim_time() const { return anim_time_; }
  int32_t anim_curve() const { return anim_curve_; }
  int32_t touch_pointer() const { return touch_pointer_; }

 private:
  int32_t LowestStep() const { return base_mode_ == 1 ? 1 : 0; }
  void Notify(int32_t id, uint32_t param);

  int32_t base_mode_ = 1;
  int32_t tex_mode_ = 0;
  int32_t count_ = 5;
  int32_t index_ = 1;
  float anim_time_ = 150.0f;
  int32_t anim_curve_ = 0;
  float ratio_ = 0.0f;
  int32_t touch_pointer_ = -1;
  OwnSoundEntries sound_entries_{2, SameSoundIndex::kReplaceInPlace};
};

}  // namespace qel::widget
