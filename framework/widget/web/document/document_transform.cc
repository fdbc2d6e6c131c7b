/*
 * Builds, applies and compares the maps that DocumentCore uses between widget and page space.
 */
#include "framework/widget/web/document/document_transform.h"

namespace qel::widget {

DocumentTransform DocumentTransform::Make(float sx, float sy, float tx, float ty) {
  DocumentTransform t;
  t.x_column = Vector4(sx, 0.0f, 0.0f, 0.0f);
  t.y_column = Vector4(0.0f, sy, 0.0f, 0.0f);
  t.translation = Vector4(tx, ty, 1.0f, 0.0f);
  return t;
}

// The z and w floats take no part. Scales 2 and -2 with offset (512, 1024) take (-256, 512) to (0,
// 0).
Vector2 DocumentTransform::Map(float x, float y) const {
  return Vector2(x_column.x * x + y_column.x * y + translation.x,
                 x_column.y * x + y_column.y * y + translation.y);
}

bool DocumentTransform::IsIdentity() const {
  const DocumentTransform identity;
  // Exact comparison: a scale that is off by one rounding step is not the identity.
  auto same = [](const Vector4& a, const Vector4& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
  };
  return same(x_column, identity.x_column) && same(y_column, identity.y_column) &&
         same(translation, identity.translation);
}

}  // namespace qel::widget
