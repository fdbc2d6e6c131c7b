// The matrix that places the unit quad on a rectangle of the render target.
#pragma once

#include "framework/runtime/maths/matrix4.h"

namespace qel {

// The lower and the upper corner of a rectangle in the unit square of the
// target, (0, 0, 1, 1) being the whole target. Width and height are not
// clamped: x1 < x0 mirrors.
struct CornerRect {
  float x0 = 0.0f;
  float y0 = 0.0f;
  float x1 = 1.0f;
  float y1 = 1.0f;
};

// Ortho(0, 1, 0, 1, 0, 1) times the placement that scales the unit square
// by (x1 - x0, y1 - y0) and moves it to (x0, y0): columns (2w, 0, 0, 0),
// (0, 2h, 0, 0), (0, 0, -2, 0), (2 x0 - 1, 2 y0 - 1, -1, 1).
Matrix4 RectToMatrix(const CornerRect& rect);

}  // namespace qel
