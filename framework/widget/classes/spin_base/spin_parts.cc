#include "framework/widget/classes/spin_base/spin_parts.h"

#include "framework/drawobj/text/text_obj.h"
#include "framework/drawobj/text/text_style.h"
#include "framework/widget/base/widget_base.h"
#include "framework/widget/event/widget_event.h"

namespace qel::widget {
namespace {

constexpr int32_t kTextAdjustX = 9;
constexpr int32_t kTextAdjustY = 10;
// Panel touch, gesture and state.
constexpr uint32_t kSpinCategories = kEventPanelTouch | kEventGesture | kEventState;
constexpr uint16_t kOnePointerTracking = 0x1000;

}  // namespace

void PrepareSpinText(TextObj* text, float font_size) {
  (void)text->SetBoolProperty(kTextAdjustX, 1);
  (void)text->SetBoolProperty(kTextAdjustY, 1);
  // Position 0 and count 0 cover the whole text.
  (void)text->SetRangeFloatStyle(TextStyle::kFontSize, 0, 0, font_size);
}

void SetUpSpinInput(WidgetBase* widget, uint8_t child_hit_block) {
  widget->accepted_mask_ |= kSpinCategories;
  widget->SetGestureFlags(widget->gesture_flags_ | 1, 0);
  widget->SetTouchTrackMode(kOnePointerTracking);
  widget->child_hit_block_ = child_hit_block;
  widget->pre_hit_mode_ = 0;
  widget->post_hit_mode_ = 0;
  widget->touch_capture_policy_ = 1;
}

}  // namespace qel::widget
