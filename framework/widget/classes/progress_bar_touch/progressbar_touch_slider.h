// ProgressbarTouchSlider ("slider"): the plane a touch progress bar owns
// and the user drags along the bar. Beyond the plane, every further part
// sized with the widget (the glow) takes the size of the slider's own
// plane object.
#pragma once

#include <cstdint>

#include "framework/widget/classes/plane/plane.h"

namespace qel::widget {

inline constexpr char kProgressbarTouchSliderTypeName[] = "slider";

class ProgressbarTouchSlider : public WidgetClass<ProgressbarTouchSlider, Plane> {
 public:
  using WidgetClass::WidgetClass;

  static const char* StaticTypeName() { return kProgressbarTouchSliderTypeName; }

  void ResizeDrawObjs() override;  // 39
};

}  // namespace qel::widget
