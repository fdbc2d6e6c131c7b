// BoxBaseResource ("box_base"): the box's attribute record, the plane's
// keys and "exclusive_list": names of direct children, separated by commas,
// blanks or tabs (at most 255 characters are read), that the box does not
// lay out. Applied to a box, every named child becomes layout-exempt; names
// without such a child are kept for children that appear later.
#pragma once

#include <cstdint>

#include "framework/widget/classes/plane/plane_resource.h"

namespace qel::widget {

inline constexpr char kBoxBaseResourceTypeName[] = "box_base";

class BoxBaseResource : public PlaneResource {
 public:
  BoxBaseResource() = default;

  const char* GetTypeName() const override { return kBoxBaseResourceTypeName; }
  [[nodiscard]] int32_t Apply() override;
  [[nodiscard]] int32_t BuildParamList(uint32_t flags) override;

  const char* exclusive_list_ = nullptr;  // inside the loaded document
};

}  // namespace qel::widget
