/*
 * Carries the page scroll mode, the base glow and the four sound names between loaded records and
 * a touch scroll bar. Each override works together with its scroll bar counterpart, and the base
 * record stops at the first negative result from it.
 */
#include "framework/widget/classes/scrollbar_touch/scrollbar_touch_records.h"

#include "framework/widget/classes/scrollbar_touch/scrollbar_touch.h"
#include "framework/widget/widget_result.h"

namespace qel::widget {

int32_t ScrollbarTouchBaseResource::BuildParamList(uint32_t flags) {
  if (const int32_t result = ScrollbarBaseResource::BuildParamList(flags); result < 0) {
    return result;
  }
  if (params_ == nullptr) return kWidgetOk;
  params_->Add("page_scroll", &page_scroll_, kParamInt);
  return kWidgetOk;
}

int32_t ScrollbarTouchBaseResource::Apply() {
  if (const int32_t result = ScrollbarBaseResource::Apply(); result < 0) return result;
  if (ScrollbarTouch* bar = ScrollbarTouch::From(widget_)) {
    (void)bar->SetPageScrollMode(page_scroll_);
  }
  return kWidgetOk;
}

// Works opposite to Apply: the bar's current mode is copied into the record.
int32_t ScrollbarTouchBaseResource::IsBound() {
  if (const int32_t result = ScrollbarBaseResource::IsBound(); result < 0) return result;
  if (ScrollbarTouch* bar = ScrollbarTouch::From(widget_)) page_scroll_ = bar->page_scroll_mode();
  return kWidgetOk;
}

StyleScrollbarTouch::StyleScrollbarTouch() {
  base_glow_.ResetDefaults();
  AddDrawObjRecord("base_glow_obj", &base_glow_, kBarPartBaseGlow);
}

int32_t StyleScrollbarTouch::ApplyToWidget(WidgetBase* widget) {
  ScrollbarTouch* bar = ScrollbarTouch::From(widget);
  // The glow has to exist before the inherited style runs, so that the record registered for its
  // part finds a draw object to act on.
  if (bar != nullptr && base_glow_.id_.id != 0) bar->CreateBaseGlow();
  return StyleScrollbar::ApplyToWidget(widget);
}

SoundScrollbarTouch::SoundScrollbarTouch() {
  AddEntry("drag_begin", kBarSoundDragBegin);
  AddEntry("drag_end", kBarSoundDragEnd);
  AddEntry("page_scroll", kBarSoundPageScroll);
  AddEntry("page_scroll_repeat", kBarSoundPageScrollRepeat);
}

}  // namespace qel::widget
