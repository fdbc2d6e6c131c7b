/*
 * Multiplies the rectangle's placement by an orthographic projection, placement applied first: x
 * from 0.25 to 0.75 lands on -0.5 to 0.5.
 */
#include "framework/graphics/texops/rect_to_matrix.h"

namespace qel {

Matrix4 RectToMatrix(const CornerRect& rect) {
  const Matrix4 base = Matrix4::Ortho(0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f);
  const Matrix4 placement = Matrix4::FromColumns(
      Vector4(rect.x1 - rect.x0, 0.0f, 0.0f, 0.0f), Vector4(0.0f, rect.y1 - rect.y0, 0.0f, 0.0f),
      Vector4(0.0f, 0.0f, 1.0f, 0.0f), Vector4(rect.x0, rect.y0, 0.0f, 1.0f));
  return Matrix4::Multiply(base, placement);
}

}  // namespace qel
