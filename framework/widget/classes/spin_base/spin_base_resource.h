// SpinBaseResource: the spin's part of an attribute record, the
// "active_on_click" key after the widget-base keys. The spin classes'
// records derive from it.
#pragma once

#include <cstdint>

#include "framework/widget/records/widget_base_resource.h"

namespace qel::widget {

class SpinBaseResource : public WidgetBaseResource {
 public:
  // The base's answer when negative; then the key to the spin (a change
  // opens or closes its drum).
  [[nodiscard]] int32_t Apply() override;
  [[nodiscard]] int32_t BuildParamList(uint32_t flags) override;

  uint8_t active_on_click_ = 1;
};

}  // namespace qel::widget
