// DocumentWidget: presses, releases and gestures. The web view hears of
// them through its WebDocumentListener; a tap also goes to the engine as a
// press and a release at the tapped page pixel.
#include <cmath>

#include "framework/widget/environment/environment.h"
#include "framework/widget/event/widget_event.h"
#include "framework/widget/gesture/gesture_codes.h"
#include "framework/widget/web/document/document_core.h"
#include "framework/widget/web/document/document_widget.h"
#include "framework/widget/web/document/web_document_listener.h"

namespace qel::widget {
namespace {

constexpr uint32_t kPanelPress = 0x41;
constexpr uint32_t kPanelRelease = 0x42;
constexpr uint32_t kFrontPanel = 0;
constexpr uint32_t kRearPanel = 1;
constexpr int32_t kPointerPress = 0;
constexpr int32_t kPointerRelease = 1;

// A float toward zero as an int, saturating (NaN gives 0).
int32_t Truncate(float value) {
  // NaN is the one value that differs from itself. It has to be caught first, because both range
  // tests below are false for it and the cast would be undefined.
  if (!(value == value)) return 0;
  // 2147483520 is the largest float below 2^31, so it and everything above saturate before the
  // cast could overflow.
  if (value >= 2147483520.0f) return 2147483647;
  if (value <= -2147483648.0f) return -2147483647 - 1;
  return static_cast<int32_t>(value);
}

}  // namespace

// Prefers the hit record captured for this widget. Without one, it intersects the ray of pointer
// [0][0] with the plane through the widget's world position whose normal is +z. No environment or
// no intersection gives (0, 0).
Vector2 DocumentWidget::TouchPoint() {
  if (environment_ == nullptr) return Vector2();
  HitRecord hit;
  if (environment_->FindTouchCapture(&hit, this) == 0) {
    return Vector2(hit.framePoint.x, hit.framePoint.y);
  }
  const TouchRay& ray = environment_->pointers_[0][0].ray;
  // Must precede GetWorldTranslation, which reads the world matrix.
  EnsureMatrices();
  if (IntersectRay(ray.origin, ray.point, GetWorldTranslation(), Vector4(0.0f, 0.0f, 1.0f, 0.0f),
                   &hit) != 1) {
    return Vector2();
  }
  return Vector2(hit.framePoint.x, hit.framePoint.y);
}

void DocumentWidget::Notify(int32_t code) {
  if (touch_listener_ != nullptr) touch_listener_->OnDocumentEvent(code, TouchPoint());
}

int32_t DocumentWidget::OnPanelTouch(WidgetEvent* event) {
  const uint32_t code = event->Code();
  if (code == kPanelPress) {
    Notify(static_cast<int32_t>(kPanelPress));
  } else if (code == kPanelRelease) {
    // The update is forced before the listener is told, so the listener runs after the visible
    // region has been refreshed.
    Update(true, Vector2());
    Notify(static_cast<int32_t>(kPanelRelease));
  }
  return WidgetBase::OnPanelTouch(event);
}

int32_t DocumentWidget::OnGesture(WidgetEvent* event) {
  // Bits 8-15 hold the gesture and bits 20-23 the panel: data 0x00100D00 gives gesture 13 on panel
  // 1, the rear one.
  const uint32_t gesture = (event->data >> 8) & 0xFF;
  const uint32_t panel = (event->data >> 20) & 0xF;
  if (panel == kFrontPanel) {
    switch (gesture) {
      case kGestureTap:
        Notify(kGestureTap);
        // Tested after Notify, so a core dropped by the listener is not used.
        if (core_ != nullptr) {
          const Vector2 point = TouchPoint();
          // Drops the fraction toward zero: 12.9 becomes 12 and -0.5 becomes 0.
          const int32_t x = Truncate(point.x);
          const int32_t y = Truncate(point.y);
          (void)core_->SendPointer(kPointerPress, x, y, 1, 0, 0, 0);
          (void)core_->SendPointer(kPointerRelease, x, y, 1, 0, 0, 0);
        }
        break;
      case kGestureMultiTap:
      case kGestureHoldStart:
      case kGestureTrackStart:
      case kGestureLongPress:
        Notify(static_cast<int32_t>(gesture));
        break;
      // Code 12 ends a two-pointer gesture and 15 a one-pointer tracking:
      // the view rests, so the region is painted.
      case kGestureFlingEnd:
      case kGestureTrackEnd:
        Update(true, Vector2());
        break;
      case kGestureTwoPointerStart:
        two_pointer_active_ = 1;
        break;
      case kGestureTwoPointerEnd:
        // Cleared before Update, which otherwise would still treat the view as being pinched and
        // run only the preview path.
        two_pointer_active_ = 0;
        Update(true, Vector2());
        break;
      default:
        break;
    }
  } else if (panel == kRearPanel &&
             (gesture == kGestureTrackStart || gesture == kGestureTrackEnd)) {
    Notify(static_cast<int32_t>(gesture));
  }
  return WidgetBase::OnGesture(event);
}

}  // namespace qel::widget
