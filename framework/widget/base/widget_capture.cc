// WidgetBase: touch captures and the pointer tracking modes.
//
// FIXME: captures are taken and released by the touch-capture operations;
// until they exist no widget holds one.
#include "framework/widget/base/widget_base.h"
#include "framework/widget/widget_result.h"

namespace qel::widget {

int32_t WidgetBase::ReleaseAllCaptures(uint8_t notify) {
  return capture_map_.empty() ? kWidgetRefused : kWidgetOk;
}

void WidgetBase::SetTouchTrackMode(uint16_t mode) { one_pointer_mode_ = mode; }

void WidgetBase::SetTwoPointerMode(uint16_t mode) { two_pointer_mode_ = mode; }

void WidgetBase::OnTouchCaptureChanged(int32_t panel, int32_t pointer, uint8_t notify) {}

}  // namespace qel::widget
