#include "framework/widget/classes/plane/plane_geometry.h"

#include <cmath>

#include "framework/drawobj/base/draw_obj.h"
#include "framework/widget/base/widget_base.h"

namespace qel::widget {
namespace {

float& Component(Vector4& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

}  // namespace

PartGeometry FollowWidgetSize(WidgetBase* widget, const DrawObj& object) {
  PartGeometry g{object.GetSize(), object.GetPos()};
  const Vector4& own = widget->GetSize(0);
  for (int axis = 0; axis < 3; ++axis) {
    const uint32_t mode = widget->AdjustMode(axis);
    if (mode != 0 && mode != 1) continue;
    Component(g.size, axis) = own[axis];
    Component(g.position, axis) = 0.0f;
  }
  return g;
}

void AdjustWidgetToContent(WidgetBase* widget, const DrawObj& object) {
  if (widget->AdjustMode(0) == 0 && widget->AdjustMode(1) == 0 && widget->AdjustMode(2) == 0) {
    return;
  }
  Vector4 minimum;
  Vector4 maximum;
  object.GetBounds(&minimum, &maximum);
  const Vector4 own = widget->GetSize(0);
  Vector4 size = own;
  for (int axis = 0; axis < 3; ++axis) {
    const uint32_t mode = widget->AdjustMode(axis);
    if (mode != 2 && mode != 3) continue;
    Component(size, axis) =
        (maximum[axis] - minimum[axis]) + std::fabs(maximum[axis] + minimum[axis]);
  }
  if (size.x == own.x && size.y == own.y && size.z == own.z && size.w == own.w) return;
  (void)widget->ApplySizeAdjusted(size, kChangeFromSetter | kChangeSize, 0);
}

}  // namespace qel::widget
