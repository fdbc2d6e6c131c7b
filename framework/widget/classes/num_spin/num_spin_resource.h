// NumSpinResource ("num_spin"): the numeric spinner's attribute record:
// the widget-base keys, "active_on_click" (false unless given), then
// "min", "max", "value", "loop" and "digit".
#pragma once

#include <cstdint>

#include "framework/widget/classes/spin_base/spin_base_resource.h"

namespace qel::widget {

inline constexpr char kNumSpinResourceTypeName[] = "num_spin";

class NumSpinResource : public SpinBaseResource {
 public:
  NumSpinResource() { active_on_click_ = 0; }

  const char* GetTypeName() const override { return kNumSpinResourceTypeName; }
  // The spin's answer when negative; then the digit count and the range. A
  // range the spin refuses leaves it as it was; the record still applies.
  [[nodiscard]] int32_t Apply() override;
  [[nodiscard]] int32_t BuildParamList(uint32_t flags) override;

  int32_t min_ = 0;
  int32_t max_ = 0;
  int32_t value_ = 0;
  uint8_t loop_ = 0;
  int32_t digit_ = 0;
};

}  // namespace qel::widget
