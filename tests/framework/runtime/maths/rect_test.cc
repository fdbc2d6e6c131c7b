/*
 * Checks a rectangle given by its centre and size, whose edges lie half a size away on either
 * side. Width and height are never negative or NaN in the results expected here: such input is
 * stored as 0. Overlap tests, edge changes and the mapping constructor are worked through as
 * tables of cases, with the expected centre and size written out.
 */
#include "framework/runtime/maths/rect.h"

#include <gtest/gtest.h>

#include <cmath>

namespace qel {
namespace {

void ExpectRect(float cx, float cy, float w, float h, const Rect& r) {
  EXPECT_FLOAT_EQ(cx, r.GetCenter().x);
  EXPECT_FLOAT_EQ(cy, r.GetCenter().y);
  EXPECT_FLOAT_EQ(w, r.GetWidth());
  EXPECT_FLOAT_EQ(h, r.GetHeight());
}

TEST(RectTest, SizesAreClampedByEveryStore) {
  ExpectRect(0, 0, 0, 0, Rect());
  // Both a negative size and a NaN become 0, so the clamp must not let NaN slip through a failed
  // comparison.
  ExpectRect(0, 0, 0, 0, Rect(0, 0, -3, std::nanf("")));
  ExpectRect(1, 2, 0, 4, Rect(Vector2(1, 2), Vector2(-1, 4)));
  Rect r(5, 5, 1, 1);
  r.Set(Vector2(1, 1), Vector2(std::nanf(""), 2));
  ExpectRect(1, 1, 0, 2, r);
  r.Set(3, 4, 5, -6);
  ExpectRect(3, 4, 5, 0, r);
  Rect copy(r);
  ExpectRect(3, 4, 5, 0, copy);
  Rect assigned;
  assigned = Rect(1, 2, 3, 4);
  ExpectRect(1, 2, 3, 4, assigned);
}

TEST(RectTest, QueriesAndEdges) {
  const Rect r(10, 20, 4, 6);
  EXPECT_FLOAT_EQ(8, r.GetMinX());
  EXPECT_FLOAT_EQ(12, r.GetMaxX());
  EXPECT_FLOAT_EQ(17, r.GetMinY());
  EXPECT_FLOAT_EQ(23, r.GetMaxY());
  EXPECT_FLOAT_EQ(24, r.GetArea());
  EXPECT_EQ(Vector2(4, 6), r.GetSize());
  // The order is max y, min x, min y, max x.
  EXPECT_EQ(Vector4(23, 8, 17, 12), r.GetEdges());
}

struct IntersectionCase {
  const char* name;
  Rect a, b;
  float cx, cy, w, h;
};

TEST(RectTest, Intersection) {
  // In the overlap case x runs from -2 to 2 and from -1 to 3, which share -1 to 2: centre 0.5,
  // width 3. Disjoint rectangles collapse to zero width at the smaller of the two right edges, x =
  // 1, whichever comes first.
  const IntersectionCase cases[] = {
      {"overlap", Rect(0, 0, 4, 4), Rect(1, 1, 4, 4), 0.5f, 0.5f, 3, 3},
      {"disjoint", Rect(0, 0, 2, 2), Rect(10, 0, 2, 2), 1, 0, 0, 2},
      {"disjoint, other order", Rect(10, 0, 2, 2), Rect(0, 0, 2, 2), 1, 0, 0, 2},
      {"contained", Rect(0, 0, 10, 10), Rect(1, 2, 2, 2), 1, 2, 2, 2},
  };
  for (const IntersectionCase& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectRect(c.cx, c.cy, c.w, c.h, Rect::Intersection(c.a, c.b));
  }
}

TEST(RectTest, IsInsideCountsEqualEdgesAsInside) {
  EXPECT_TRUE(Rect(0, 0, 2, 2).IsInside(Rect(0, 0, 2, 2)));
  EXPECT_TRUE(Rect(0, 0, 2, 2).IsInside(Rect(0, 0, 4, 4)));
  EXPECT_TRUE(Rect(1, 0, 2, 2).IsInside(Rect(0, 0, 4, 4)));
  // The x range 0 to 2 passes the right edge of the other rectangle, which ends at 1.5.
  EXPECT_FALSE(Rect(1, 0, 2, 2).IsInside(Rect(0, 0, 3, 2)));
  EXPECT_FALSE(Rect(0, 1, 2, 2).IsInside(Rect(0, 0, 4, 2)));
}

TEST(RectTest, IntersectsNeedsSharedInterior) {
  struct Case {
    const char* name;
    Rect a, b;
    bool overlap;
  };
  // Edges are compared strictly, so touching is not overlap. The zero-width line still counts,
  // because its x of 0 lies strictly between -2 and 2, although the shared area is 0.
  const Case cases[] = {
      {"partly overlapping", Rect(0, 0, 4, 4), Rect(1, 1, 4, 4), true},
      {"one inside the other", Rect(0, 0, 2, 2), Rect(0, 0, 10, 10), true},
      {"equal", Rect(3, 3, 2, 2), Rect(3, 3, 2, 2), true},
      {"apart in x", Rect(0, 0, 2, 2), Rect(10, 0, 2, 2), false},
      {"apart in y only", Rect(0, 0, 2, 2), Rect(0, 5, 2, 2), false},
      {"touching along an edge", Rect(0, 0, 2, 2), Rect(2, 0, 2, 2), false},
      {"touching at a corner", Rect(0, 0, 2, 2), Rect(2, 2, 2, 2), false},
      {"a zero-width line across", Rect(0, 0, 0, 10), Rect(0, 0, 4, 4), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.overlap, c.a.Intersects(c.b));
    EXPECT_EQ(c.overlap, c.b.Intersects(c.a));
  }
}

struct EdgeCase {
  const char* name;
  void (Rect::*change)(float);
  float v;
  float cx, cy, w, h;
};

TEST(RectTest, EdgeSettersAndMoves) {
  // Each case starts with x from 8 to 12 and y from 17 to 23. A setter keeps the opposite edge
  // fixed and stops there: SetMinX(20) gives 12 to 12, so centre 12 and width 0. A move keeps the
  // size and shifts the centre.
  const EdgeCase cases[] = {
      {"SetMinX inside", &Rect::SetMinX, 3, 7.5f, 20, 9, 6},
      {"SetMinX past max", &Rect::SetMinX, 20, 12, 20, 0, 6},
      {"SetMaxX past min", &Rect::SetMaxX, 0, 8, 20, 0, 6},
      {"SetMaxX outward", &Rect::SetMaxX, 20, 14, 20, 12, 6},
      {"SetMaxY", &Rect::SetMaxY, 25, 10, 21, 4, 8},
      {"SetMinY past max", &Rect::SetMinY, 40, 10, 23, 4, 0},
      {"MoveMinXTo", &Rect::MoveMinXTo, 100, 102, 20, 4, 6},
      {"MoveMaxXTo", &Rect::MoveMaxXTo, 100, 98, 20, 4, 6},
      {"MoveMinYTo", &Rect::MoveMinYTo, 100, 10, 103, 4, 6},
      {"MoveMaxYTo", &Rect::MoveMaxYTo, 100, 10, 97, 4, 6},
  };
  for (const EdgeCase& c : cases) {
    SCOPED_TRACE(c.name);
    Rect r(10, 20, 4, 6);
    (r.*c.change)(c.v);
    ExpectRect(c.cx, c.cy, c.w, c.h, r);
  }
  Rect r(10, 20, 4, 6);
  r.Offset(Vector2(-1, 2));
  ExpectRect(9, 22, 4, 6, r);
}

TEST(RectTest, MappingConstructor) {
  const Rect source(10, 20, 4, 6);
  // The offset is subtracted before sign and scale apply: x is (10 + 100) * 1 * 2 = 220 and y is
  // (20 - 50) * -1 * 3 = 90. The size is only scaled, to 4 * 2 and 6 * 3.
  ExpectRect(220, 90, 8, 18, Rect(source, Vector2(-100, 50), Vector2(1, -1), Vector2(2, 3)));
  // The signs flip the position only; a negative scale gives a zero size.
  ExpectRect(20, 60, 0, 18, Rect(source, Vector2(0, 0), Vector2(-1, 1), Vector2(-2, 3)));
}

}  // namespace
}  // namespace qel
