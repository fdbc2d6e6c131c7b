// The touch scroll bar's records: "scrollbar_touch_base" (the page scroll
// mode on top of the scroll bar's keys), "style_scrollbar_touch" (the base
// glow's record on top of the scroll bar's style) and the sound table
// "sound_scrollbar_touch" of its four sounds.
#pragma once

#include <cstdint>

#include "framework/widget/classes/scrollbar/scrollbar_records.h"
#include "framework/widget/records/planeobj_resource.h"
#include "framework/widget/records/sound_table_resource.h"

namespace qel::widget {

inline constexpr char kScrollbarTouchBaseResourceTypeName[] = "scrollbar_touch_base";
inline constexpr char kStyleScrollbarTouchTypeName[] = "style_scrollbar_touch";
inline constexpr char kSoundScrollbarTouchTypeName[] = "sound_scrollbar_touch";

class ScrollbarTouchBaseResource : public ScrollbarBaseResource {
 public:
  ScrollbarTouchBaseResource() = default;

  const char* GetTypeName() const override { return kScrollbarTouchBaseResourceTypeName; }
  // The scroll bar's Apply, then the page scroll mode.
  [[nodiscard]] int32_t Apply() override;
  [[nodiscard]] int32_t IsBound() override;
  [[nodiscard]] int32_t BuildParamList(uint32_t flags) override;

  int32_t page_scroll_ = 1;
};

class StyleScrollbarTouch : public StyleScrollbar {
 public:
  StyleScrollbarTouch();

  const char* GetTypeName() const override { return kStyleScrollbarTouchTypeName; }
  // Makes the base glow when the style defines it, then the scroll bar's
  // style.
  [[nodiscard]] int32_t ApplyToWidget(WidgetBase* widget) override;

  PlaneobjResource base_glow_;
};

// "drag_begin" 0, "drag_end" 1, "page_scroll" 2, "page_scroll_repeat" 3.
class SoundScrollbarTouch : public SoundTableResource {
 public:
  SoundScrollbarTouch();
  const char* GetTypeName() const override { return kSoundScrollbarTouchTypeName; }
};

}  // namespace qel::widget
