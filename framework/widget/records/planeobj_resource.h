// PlaneobjResource ("planeobj"): a textured plane as a page, style or
// template describes it: up to four textures, the box, the texture region,
// alignment, scale modes and value and the division settings. Applied to a
// PlaneObj, and read back from one (textures excepted).
#pragma once

#include <cstdint>

#include "framework/resource/resource_id.h"
#include "framework/runtime/maths/vector4.h"
#include "framework/widget/records/drawobj_resource.h"

namespace qel::widget {

inline constexpr char kPlaneobjResourceTypeName[] = "planeobj";
inline constexpr int32_t kPlaneobjTextures = 4;

class PlaneobjResource : public DrawobjResource {
 public:
  PlaneobjResource() = default;

  const char* GetTypeName() const override;
  [[nodiscard]] int32_t BuildParamList(uint32_t flags) override;
  // 0; -1 for no draw object or one that is no PlaneObj.
  [[nodiscard]] int32_t ApplyToDrawObj(DrawObj* object) override;
  [[nodiscard]] int32_t ReadFromDrawObj(DrawObj* object) override;

  ResourceId textures_[kPlaneobjTextures];
  Vector4 pos_{};
  Vector4 size_{};
  Vector4 tex_region_{0.0f, 0.0f, 1.0f, 1.0f};
  Vector4 scale_value_{1.0f, 1.0f, 1.0f, 1.0f};
  int32_t align_x_ = 0;
  int32_t align_y_ = 0;
  int32_t scale_mode_x_ = 0;
  int32_t scale_mode_y_ = 0;
  float div_center_pos_ = 0.0f;
  float div_border_scale_ = 1.0f;
};

}  // namespace qel::widget
