#include "framework/widget/web/webview_base/webview_plane.h"

#include <memory>

#include "framework/runtime/maths/vector4.h"
#include "framework/runtime/timer/timer.h"
#include "framework/widget/base/widget_globals.h"

namespace qel::widget {

namespace {

std::unique_ptr<Timer> FadeTimer(float ms) { return NewWidgetTimer(ms); }

}  // namespace

WebviewPlane::WebviewPlane(WidgetBase* parent) : Plane(parent, 0) {
  state_flags1_ &= ~kFlag1ShownByTransition;
  (void)HideAnimated(1, 0.0f);
  Hide(nullptr, 0, nullptr, 0.0f);
  (void)SetPosition(Vector4(0.0f, 0.0f, 0.0f, 0.0f));
  (void)SetSize(Vector4(0.0f, 0.0f, 0.0f, 0.0f));
  (void)SetColor(Vector4(0.38f, 0.40f, 0.40f, 0.41f));
}

void WebviewPlane::FadeOut() {
  if (pending_fade_ != kPlaneFadeNone) {
    pending_fade_ = kPlaneFadeOutWanted;
    return;
  }
  if ((state_flags1_ & kFlag1ShownByTransition) == 0) {
    state_flags1_ |= kFlag1ShownByTransition;
    (void)ShowAnimated(1, 0.0f);
  }
  Show(nullptr, 0, nullptr, 0.0f);
  std::unique_ptr<Timer> timer = FadeTimer(kPlaneFadeOutMs);
  state_flags1_ &= ~kFlag1ShownByTransition;
  (void)HideAnimated(1, kPlaneFadeOutMs);
  Hide(std::move(timer), 0, nullptr, 0.0f);
}

void WebviewPlane::FadeIn() {
  if (pending_fade_ != kPlaneFadeNone) {
    pending_fade_ = kPlaneFadeInWanted;
    return;
  }
  std::unique_ptr<Timer> timer = FadeTimer(kPlaneFadeInMs);
  if ((state_flags1_ & kFlag1ShownByTransition) == 0) {
    state_flags1_ |= kFlag1ShownByTransition;
    (void)ShowAnimated(1, 0.0f);
  }
  Show(std::move(timer), 0, nullptr, 0.0f);
}

void WebviewPlane::FadeOutQuick() {
  std::unique_ptr<Timer> timer = FadeTimer(kPlaneFadeOutQuickMs);
  state_flags1_ &= ~kFlag1ShownByTransition;
  (void)HideAnimated(1, kPlaneFadeOutQuickMs);
  Hide(std::move(timer), 0, nullptr, 0.0f);
  if (pending_fade_ == kPlaneFadeInWanted || pending_fade_ == kPlaneFadeOutWanted) {
    pending_fade_ = kPlaneFadeBusy;
  }
}

}  // namespace qel::widget
