#include "framework/widget/transform/look_rotation.h"

#include <cmath>

#include "framework/runtime/maths/matrix4.h"
#include "framework/widget/widget_result.h"

namespace qel::widget {

int32_t LookRotation(Vector4& forward, Vector4& up, Quaternion* out) {
  forward.w = 0.0f;
  up.w = 0.0f;
  const float forward_length = Length3(forward);
  if (!(forward_length > 0.0f) || !std::isfinite(forward_length)) return kWidgetRefused;
  const Vector4 z = forward * (1.0f / forward_length);
  const Vector4 side = Cross(up, z);
  const float side_length = Length3(side);
  // An up vector along forward leaves no side direction; a tiny one is as
  // good as none in single precision.
  if (!(side_length > 1e-6f * Length3(up)) || !std::isfinite(side_length)) return kWidgetRefused;
  const Vector4 x = side * (1.0f / side_length);
  const Vector4 y = Cross(z, x);
  const Matrix4 m = Matrix4::FromColumns(x, y, z, Vector4(0.0f, 0.0f, 0.0f, 1.0f));
  if (out != nullptr) *out = Quaternion::FromMatrix(m);
  return kWidgetOk;
}

}  // namespace qel::widget
