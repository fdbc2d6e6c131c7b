// WebviewPlane: the translucent plane a web view lays over the page element
// that has the focus. It is born hidden; its fades are asked for by touch
// actions on the page and by the engine's focus reports. While a touch action
// is under way the plane is busy: a fade asked for then is remembered and run
// by the next focus report.
#pragma once

#include <cstdint>

#include "framework/widget/classes/plane/plane.h"

namespace qel::widget {

// The plane's pending fade.
inline constexpr uint32_t kPlaneFadeNone = 0;
inline constexpr uint32_t kPlaneFadeBusy = 1;
inline constexpr uint32_t kPlaneFadeInWanted = 2;
inline constexpr uint32_t kPlaneFadeOutWanted = 3;

// Fade lengths in milliseconds.
inline constexpr float kPlaneFadeOutMs = 500.0f;
inline constexpr float kPlaneFadeInMs = 30.0f;
inline constexpr float kPlaneFadeOutQuickMs = 50.0f;

class WebviewPlane : public Plane {
 public:
  explicit WebviewPlane(WidgetBase* parent);
  ~WebviewPlane() override = default;

  // Shows the plane at once and fades it out over 500 ms; remembered while
  // busy.
  void FadeOut();
  // Fades the plane in over 30 ms; remembered while busy.
  void FadeIn();
  // Fades out over 50 ms at once; a remembered fade goes back to busy.
  void FadeOutQuick();

  uint32_t pending_fade_ = kPlaneFadeNone;
};

}  // namespace qel::widget
