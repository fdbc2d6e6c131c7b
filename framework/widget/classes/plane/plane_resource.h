// PlaneResource ("plane", a string of its own beside the widget's): the
// plane's attribute record, the widget-base keys and "hit_ignore": 1 makes
// the widget ignore touches (both touch hit modes 2), 0 has it hit-tested
// (both 0), and any other value, the default -1 among them, leaves the
// modes as they are.
#pragma once

#include <cstdint>

#include "framework/widget/records/widget_base_resource.h"

namespace qel::widget {

inline constexpr char kPlaneResourceTypeName[] = "plane";
inline constexpr int32_t kRecordValueUnset = -1;

class PlaneResource : public WidgetBaseResource {
 public:
  PlaneResource() = default;

  const char* GetTypeName() const override { return kPlaneResourceTypeName; }
  // The base's answer when it is negative; else 0.
  [[nodiscard]] int32_t Apply() override;
  // Reads the widget back: hit_ignore 1 when the first touch hit mode is 2,
  // 0 when it is 0, else -1. -1 without a widget.
  [[nodiscard]] int32_t IsBound() override;
  [[nodiscard]] int32_t BuildParamList(uint32_t flags) override;

  int32_t hit_ignore_ = kRecordValueUnset;
};

}  // namespace qel::widget
