// RadioBoxBaseResource ("radio_box_base"): the radio box's attribute
// record: the widget-base keys and "w_slider", the name of the descendant
// that becomes the box's slider.
#pragma once

#include <cstdint>

#include "framework/resource/resource_id.h"
#include "framework/widget/records/widget_base_resource.h"

namespace qel::widget {

inline constexpr char kRadioBoxBaseResourceTypeName[] = "radio_box_base";

class RadioBoxBaseResource : public WidgetBaseResource {
 public:
  const char* GetTypeName() const override { return kRadioBoxBaseResourceTypeName; }
  // After the base: a "w_slider" that names a descendant of the box makes
  // it the slider; a name that matches none yet is tried once more at the
  // box's first update, and then leaves the box without one.
  [[nodiscard]] int32_t Apply() override;
  // After the base: the slider's name and id, when the box has a slider.
  [[nodiscard]] int32_t IsBound() override;
  [[nodiscard]] int32_t BuildParamList(uint32_t flags) override;

  ResourceId w_slider_;
};

}  // namespace qel::widget
