// The busy indicator's records: "busyindicator_base" (the widget-base keys
// only) and "style_busyindicator" with "ball_size" (used when above 0) and
// "ball_color" (every ball's red, green and blue).
#pragma once

#include <cstdint>

#include "framework/runtime/maths/vector4.h"
#include "framework/widget/records/style_widget.h"
#include "framework/widget/records/widget_base_resource.h"

namespace qel::widget {

inline constexpr char kBusyindicatorBaseResourceTypeName[] = "busyindicator_base";
inline constexpr char kStyleBusyindicatorTypeName[] = "style_busyindicator";

class BusyindicatorBaseResource : public WidgetBaseResource {
 public:
  const char* GetTypeName() const override { return kBusyindicatorBaseResourceTypeName; }
};

class StyleBusyindicator : public StyleWidget {
 public:
  const char* GetTypeName() const override { return kStyleBusyindicatorTypeName; }
  [[nodiscard]] int32_t BuildParamList(uint32_t flags) override;
  [[nodiscard]] int32_t ApplyToWidget(WidgetBase* widget) override;
  // The ball size from the widget, the colour from the head ball.
  [[nodiscard]] int32_t ReadFromWidget(WidgetBase* widget) override;

  float ball_size_ = 0.0f;
  Vector4 ball_color_{1.0f, 1.0f, 1.0f, 1.0f};
};

}  // namespace qel::widget
