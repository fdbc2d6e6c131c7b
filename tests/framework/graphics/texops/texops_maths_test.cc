// The quad matrix of the texture operations.
#include <gtest/gtest.h>

#include "framework/graphics/texops/rect_to_matrix.h"

namespace qel {
namespace {

// Checks, element by element, the matrix that carries the unit quad onto a corner rectangle in
// clip space, with the translation in elements 12 to 14.
TEST(RectToMatrixTest, PlacesTheUnitQuadOnTheRectangle) {
  struct Case {
    const char* name;
    CornerRect rect;
    float expected[16];
  };
  // For x from 0.25 to 0.75 the scale is 2 * 0.5 = 1 and the offset 2 * 0.25 - 1 = -0.5.
  const Case kCases[] = {
      {"the whole target is the projection alone",
       {0, 0, 1, 1},
       {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, -2, 0, -1, -1, -1, 1}},
      {"a quarter to the upper right",
       {0.25f, 0.5f, 0.75f, 1},
       {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -2, 0, -0.5f, 0, -1, 1}},
      {"x1 below x0 mirrors", {1, 0, 0, 1}, {-2, 0, 0, 0, 0, 2, 0, 0, 0, 0, -2, 0, 1, -1, -1, 1}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const Matrix4 m = RectToMatrix(c.rect);
    for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(c.expected[i], m.m[i]) << i;
  }
}

}  // namespace
}  // namespace qel
