/*
 * Checks how Bounds4 sets, intersects, clamps, moves and compares rectangles, mostly through
 * tables of named cases. The meaning of the y fields depends on the caller's space: min_y is the
 * top both where y grows down and where it grows up, so in the second case it holds the larger
 * value. B fills the fields in the order min x, max x, max y, min y, while Set takes min x, min y,
 * max x, max y.
 */
#include "framework/runtime/maths/bounds4.h"

#include <gtest/gtest.h>

#include <cmath>

namespace qel {
namespace {

Bounds4 B(float min_x, float max_x, float max_y, float min_y) {
  Bounds4 b;
  b.min_x = min_x;
  b.max_x = max_x;
  b.max_y = max_y;
  b.min_y = min_y;
  return b;
}

// Equal to within a few float steps. The checks are not fatal, so one failing case reports every
// field that differs.
void ExpectBounds(const Bounds4& expected, const Bounds4& actual) {
  EXPECT_FLOAT_EQ(expected.min_x, actual.min_x);
  EXPECT_FLOAT_EQ(expected.max_x, actual.max_x);
  EXPECT_FLOAT_EQ(expected.max_y, actual.max_y);
  EXPECT_FLOAT_EQ(expected.min_y, actual.min_y);
}

TEST(Bounds4Test, SettersKeepTheFieldOrder) {
  Bounds4 b;
  b.Set(1, 2, 3, 4);
  ExpectBounds(B(1, 3, 4, 2), b);
  EXPECT_FLOAT_EQ(2, b.Width());
  EXPECT_FLOAT_EQ(2, b.Height());
  // Half the size goes to each side of the centre: x is 10 - 2 to 10 + 2, y is 20 - 3 to 20 + 3.
  b.SetFromCenter(10, 20, 4, 6);
  ExpectBounds(B(8, 12, 23, 17), b);
  b.Clear();
  ExpectBounds(B(0, 0, 0, 0), b);
}

TEST(Bounds4Test, Intersect) {
  struct Case {
    const char* name;
    Bounds4 a, b, expected;
  };
  // The result takes the larger minimum and the smaller maximum on each axis: for "overlap", x
  // runs from 5 to 10 and y from 2 to 10. Boxes that only touch give all zeros, not a box of zero
  // width at the edge.
  const Case cases[] = {
      {"overlap", B(0, 10, 10, 0), B(5, 15, 20, 2), B(5, 10, 10, 2)},
      {"inside", B(0, 10, 10, 0), B(2, 3, 4, 1), B(2, 3, 4, 1)},
      {"touching at an edge", B(0, 10, 10, 0), B(10, 20, 10, 0), B(0, 0, 0, 0)},
      {"touching at the top", B(0, 10, 10, 0), B(0, 10, 20, 10), B(0, 0, 0, 0)},
      {"apart", B(0, 1, 1, 0), B(5, 6, 6, 5), B(0, 0, 0, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bounds4 a = c.a;
    a.Intersect(c.b);
    ExpectBounds(c.expected, a);
  }
}

// The document code clamps in page space (y down: the fourth value, the top,
// is the smaller y).
TEST(Bounds4Test, ClampMinKeepsTheTopLeftCornerOnThePage) {
  struct Case {
    const char* name;
    Bounds4 start, expected;
  };
  const Bounds4 page = B(0, 100, 50, 0);
  // The box is shifted, not cut: from x -5 to 5 it moves right by 5 to 0 to 10 and keeps its
  // width. Only the left and top are enforced, so 105 stays past the page's 100.
  const Case cases[] = {
      {"on the page", B(10, 20, 30, 5), B(10, 20, 30, 5)},
      {"left of the page", B(-5, 5, 30, 5), B(0, 10, 30, 5)},
      {"above the page", B(10, 20, 8, -2), B(10, 20, 10, 0)},
      {"past the right edge stays", B(95, 105, 30, 5), B(95, 105, 30, 5)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bounds4 b = c.start;
    b.ClampMin(page);
    ExpectBounds(c.expected, b);
  }
}

// A view moves its viewport inside its extent in widget space (y up: the
// fourth value, the top, is the larger y), built like the view builds it.
TEST(Bounds4Test, MoveInsideKeepsTheViewportInTheExtent) {
  struct Case {
    const char* name;
    float cx, cy;   // viewport centre
    float ex, ey;   // expected centre after the move
  };
  const float pw = 4, ph = 2;  // viewport size
  Bounds4 extent;
  extent.Set(-5, 5, 5, -5);  // a 10 x 10 widget around the origin
  // The 4 x 2 view keeps its centre within 5 - 2 = 3 in x and 5 - 1 = 4 in y. At the corner both
  // axes move: 9 becomes 3 and -9 becomes -4.
  const Case cases[] = {
      {"inside", 1, 1, 1, 1},
      {"out on the left", -6, 0, -3, 0},
      {"out on the right", 6, 0, 3, 0},
      {"out at the top", 0, 5, 0, 4},
      {"out at the bottom", 0, -5, 0, -4},
      {"out at a corner", 9, -9, 3, -4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bounds4 view;
    view.Set(c.cx - pw / 2, c.cy + ph / 2, c.cx + pw / 2, c.cy - ph / 2);
    const float width = view.Width();
    const float height = view.Height();
    view.MoveInside(extent);
    Bounds4 expected;
    expected.Set(c.ex - pw / 2, c.ey + ph / 2, c.ex + pw / 2, c.ey - ph / 2);
    ExpectBounds(expected, view);
    EXPECT_FLOAT_EQ(width, view.Width());
    EXPECT_FLOAT_EQ(height, view.Height());
  }
}

TEST(Bounds4Test, NearlyEqualComparesHundredths) {
  struct Case {
    const char* name;
    float a, b;
    bool equal;
  };
  // Values compare as whole hundredths with the rest cut off: 1.004 and 1.001 both give 100, while
  // 1.25 gives 125. Both -0.009 and 0.009 give 0.
  const Case cases[] = {
      {"same hundredth", 1.004f, 1.001f, true},
      {"another hundredth", 1.25f, 1.005f, false},
      {"truncated toward zero", -0.009f, 0.009f, true},
      {"huge values saturate", 1e30f, 2e30f, true},
      {"not a number matches nothing", NAN, NAN, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.equal, B(c.a, 0, 0, 0).NearlyEqual(B(c.b, 0, 0, 0)));
    EXPECT_EQ(c.equal, B(0, 0, 0, c.a).NearlyEqual(B(0, 0, 0, c.b)));
  }
}

}  // namespace
}  // namespace qel
