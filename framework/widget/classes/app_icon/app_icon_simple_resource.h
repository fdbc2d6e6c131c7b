// AppIconSimpleResource ("app_icon_simple", a text of its own): the icon's
// attribute record, "enable_tap" (0) and "appearance" (0; 1 is applied as
// 0) on top of the widget-base keys. Nothing is read back from the icon.
#pragma once

#include <cstdint>

#include "framework/widget/records/widget_base_resource.h"

namespace qel::widget {

inline constexpr char kAppIconSimpleResourceTypeName[] = "app_icon_simple";

class AppIconSimpleResource : public WidgetBaseResource {
 public:
  const char* GetTypeName() const override { return kAppIconSimpleResourceTypeName; }
  [[nodiscard]] int32_t BuildParamList(uint32_t flags) override;
  [[nodiscard]] int32_t Apply() override;

  uint8_t enable_tap_ = 0;
  int32_t appearance_ = 0;
};

}  // namespace qel::widget
