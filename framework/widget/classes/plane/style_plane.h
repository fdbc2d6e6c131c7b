// StylePlane ("style_plane"): a widget style with one plane record,
// "planeobj", for the draw object of slot id 0, reset to colour
// (1, 1, 1, 1) and blend mode 1. Styles of classes over the plane build on
// it.
#pragma once

#include "framework/widget/records/planeobj_resource.h"
#include "framework/widget/records/style_widget.h"

namespace qel::widget {

inline constexpr char kStylePlaneTypeName[] = "style_plane";
inline constexpr char kPlaneobjRecordName[] = "planeobj";

class StylePlane : public StyleWidget {
 public:
  StylePlane();

  const char* GetTypeName() const override { return kStylePlaneTypeName; }

  PlaneobjResource planeobj_;
};

}  // namespace qel::widget
