// WidgetBase: touch captures, the tree search and delivery of touches, and
// the pointer tracking modes.
//
// FIXME: the hit tests, the touch target search and delivery, the pad and
// touch gestures and the captures are built with the gesture and capture
// operations; until then no widget is hit or found under a touch, and none
// takes or holds a capture.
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

int32_t WidgetBase::HitTest(uint8_t mode, WidgetEvent* event, uint32_t mask,
                            const Vector4& ray_point, const Vector4& ray_origin,
                            HitRecord* record) {
  return 0;
}

int32_t WidgetBase::FindTouchTarget(WidgetEvent* event, TouchRay* ray, HitRecord* record) {
  return 0;
}

void WidgetBase::DeliverTouch(WidgetEvent* event, TouchRay* ray, HitRecord* record) {}

void WidgetBase::TrackTouchHit(WidgetEvent* event, int32_t panel, int32_t pointer,
                               HitRecord* record) {}

void WidgetBase::OfferTouchToAncestors(WidgetEvent* event, TouchRay* ray, uint8_t notice) {}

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
