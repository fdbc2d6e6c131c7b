// What a control that takes every kind of input sets up at construction:
// it becomes focusable (unless it already takes focus events), accepts
// all input categories, and is hit by touches itself rather than through
// its children.
#pragma once

#include "framework/widget/base/widget_base.h"
#include "framework/widget/event/widget_event.h"

namespace qel::widget {

inline void TakeAllInput(WidgetBase* widget) {
  if ((widget->accepted_mask_ & kEventFocus) == 0) widget->SetFocusable(1);
  widget->accepted_mask_ |= 0xFFF0u;
  widget->child_hit_block_ = 0;
  widget->pre_hit_mode_ = 0;
  widget->post_hit_mode_ = 0;
}

}  // namespace qel::widget
