// How a plane-like widget keeps its picture in step with itself: on the
// axes whose adjust mode is 0 or 1 the picture takes the widget's size at
// offset 0; on the axes whose adjust mode is 2 or 3 the widget takes the
// size of the picture's content (twice the larger distance of the content
// corners from the widget's centre).
#pragma once

#include "framework/runtime/maths/vector4.h"
#include "framework/widget/widget_forward.h"

namespace qel {
class DrawObj;
}  // namespace qel

namespace qel::widget {

struct PartGeometry {
  Vector4 size;
  Vector4 position;
};

// The object's size and position with the fixed axes taken from the
// widget; other axes and the fourth components stay the object's.
PartGeometry FollowWidgetSize(WidgetBase* widget, const DrawObj& object);
// Nothing when every adjust mode is 0 or the size stays the same; else an
// adjusted size, applied at once.
void AdjustWidgetToContent(WidgetBase* widget, const DrawObj& object);

}  // namespace qel::widget
