// A 2-D affine map between the hosting widget's space (centred, y up) and
// the page's (top-left origin, y down), kept as three columns of four
// floats: a point (x, y) maps to x_column * x + y_column * y + translation.
// The fourth row of every column is 0 and the third row of the translation
// column is 1.
#pragma once

#include "framework/runtime/maths/vector2.h"
#include "framework/runtime/maths/vector4.h"

namespace qel::widget {

struct DocumentTransform {
  Vector4 x_column{1.0f, 0.0f, 0.0f, 0.0f};
  Vector4 y_column{0.0f, 1.0f, 0.0f, 0.0f};
  Vector4 translation{0.0f, 0.0f, 1.0f, 0.0f};

  static DocumentTransform Identity() { return DocumentTransform(); }
  // x scale sx, y scale sy, then the offset (tx, ty).
  static DocumentTransform Make(float sx, float sy, float tx, float ty);

  Vector2 Map(float x, float y) const;
  Vector2 Map(const Vector2& p) const { return Map(p.x, p.y); }
  // The x and y scale factors (the diagonal).
  float ScaleX() const { return x_column.x; }
  float ScaleY() const { return y_column.y; }
  bool IsIdentity() const;
};

}  // namespace qel::widget
