// WidgetBase: touch captures and the pointer tracking modes.
//
// FIXME: the captures and the attachment of the pad and touch gestures are
// built with the capture operations; until then no widget takes or holds a
// capture and none starts its pad gestures.
#include "framework/widget/base/widget_base.h"
#include "framework/widget/environment/environment.h"
#include "framework/widget/widget_result.h"

namespace qel::widget {

int32_t WidgetBase::ReleaseAllCaptures(uint8_t notify) {
  return capture_map_.empty() ? kWidgetRefused : kWidgetOk;
}

void WidgetBase::SetTouchTrackMode(uint16_t mode) { one_pointer_mode_ = mode; }

void WidgetBase::SetTwoPointerMode(uint16_t mode) { two_pointer_mode_ = mode; }

void WidgetBase::OnTouchCaptureChanged(int32_t panel, int32_t pointer, uint8_t notify) {}

int32_t WidgetBase::CaptureTouch(int32_t panel, int32_t pointer, uint8_t notify) {
  return kWidgetRefused;
}

int32_t WidgetBase::ReleaseCaptureEntry(int32_t key, uint8_t notify) { return kWidgetRefused; }

// Frees the environment's entry of the pointer when this widget holds it.
int32_t WidgetBase::ReleaseTouchCapture(int32_t panel, int32_t pointer, uint8_t notify) {
  if (environment_ == nullptr || panel < 0 || panel >= 2 || pointer < 0 || pointer >= 8) {
    return kWidgetRefused;
  }
  CaptureEntry& entry = environment_->capture(panel, pointer);
  if (entry.owner != this) return kWidgetRefused;
  capture_map_.erase((panel << 8) | pointer);
  entry = CaptureEntry();
  return kWidgetOk;
}

void WidgetBase::StartPadGestures(int32_t port, uint32_t flags) {}

}  // namespace qel::widget
