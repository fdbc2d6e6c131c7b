/*
 * Checks how the edge behaviours turn a laid-out position, a visible range or a header position
 * into the one used while content is pulled past an end. The behaviours are shared instances that
 * keep their numbers between calls, so SetOvershoot, SetEnd or SetLimits has to run before a
 * result that depends on them is read. Expected values are written in terms of EdgeStretchFactor,
 * which has its own test first. The last test follows the mapped positions into a cell and a
 * widget.
 */
#include "framework/widget/classes/list_view/edge_behaviour.h"

#include <gtest/gtest.h>

#include <cmath>

#include "framework/widget/base/widget_base.h"

namespace qel::widget {
namespace {

// Keeps the arguments of the latest PlaceAt call, which is the mapped position. The unmapped one
// lands in the laid_out fields of ListCell, so a test can compare the two.
class RecordingCell : public ListCell {
 public:
  void PlaceAt(const Vector2& position, bool animate) override {
    placed = position;
    animated = animate;
  }
  Vector2 placed;
  bool animated = false;
};

TEST(EdgeBehaviourTest, StretchFactorGrowsWithTheSquareRootOfTheOvershoot) {
  EXPECT_NEAR(0.0f, EdgeStretchFactor(0.0f), 1e-7f);
  EXPECT_NEAR(0.1501f, EdgeStretchFactor(-96.0f), 1e-4f);
  // Only the size of the overshoot counts, not its sign, so both ends of the content stretch
  // alike.
  EXPECT_EQ(EdgeStretchFactor(96.0f), EdgeStretchFactor(-96.0f));
  EXPECT_LT(EdgeStretchFactor(1.0f), 0.01f);  // nearly rigid close to the edge
}

TEST(EdgeBehaviourTest, MapPositionOfEachStretch) {
  EdgeStretchStartY& start_y = EdgeStretchStartY::Instance();
  start_y.SetOvershoot(-96.0f);
  const float c = EdgeStretchFactor(-96.0f);
  const Vector2 p = start_y.MapPosition(Vector2(5.0f, 100.0f), 40.0f);
  EXPECT_EQ(5.0f, p.x);
  // The pull moves the position by its full size, 100 + 96 = 196. The stretch adds c times 100 +
  // 40, the distance of the cell's near edge from the content start. With c about 0.150 that gives
  // roughly 217. A cell at -40 would get no stretch, which is what keeps the first cell at the
  // view's edge.
  EXPECT_FLOAT_EQ(196.0f + 140.0f * c, p.y);

  struct Case {
    const char* name;
    EdgeStretch* behaviour;
    float d, E, V;
    Vector2 position;
    float extent;
    Vector2 expected_for_c;  // the position as a function of c: offset + factor x c
    Vector2 factor;
  };
  // Each offset is the position minus d, and each factor is the gap between the cell and the end
  // being pulled. For "end y" the offset is -900 - 50 = -950; the cell's far edge is at -940, 60
  // short of -1000, so the factor is 60. V enters none of these positions; it matters for the
  // headers below.
  const Case kCases[] = {
      {"end y", &EdgeStretchEndY::Instance(), 50.0f, -1000.0f, 400.0f, Vector2(0, -900), 40.0f,
       Vector2(0, -950), Vector2(0, -(-1000 + 900 + 40))},
      {"start x", &EdgeStretchStartX::Instance(), 30.0f, 0.0f, 0.0f, Vector2(100, 7), 20.0f,
       Vector2(70, 7), Vector2(80, 0)},
      {"end x", &EdgeStretchEndX::Instance(), -30.0f, 2000.0f, 960.0f, Vector2(1500, 7), 20.0f,
       Vector2(1530, 7), Vector2(-(2000 - 1500 - 20), 0)},
  };
  for (const Case& k : kCases) {
    SCOPED_TRACE(k.name);
    k.behaviour->SetEnd(k.d, k.E, k.V);
    const float kc = EdgeStretchFactor(k.d);
    const Vector2 m = k.behaviour->MapPosition(k.position, k.extent);
    EXPECT_FLOAT_EQ(k.expected_for_c.x + k.factor.x * kc, m.x);
    EXPECT_FLOAT_EQ(k.expected_for_c.y + k.factor.y * kc, m.y);
    // The range moves by d in the opposite direction to the positions and isn't stretched: with d
    // = 50, 10..20 becomes 60..70.
    const Vector2 range = k.behaviour->MapRange(Vector2(10.0f, 20.0f));
    EXPECT_EQ(10.0f + k.d, range.x);
    EXPECT_EQ(20.0f + k.d, range.y);
  }
  const Vector2 held = EdgeHold::Instance().MapPosition(Vector2(3, 4), 10.0f);
  EXPECT_EQ(3.0f, held.x);
  EXPECT_EQ(4.0f, held.y);
}

TEST(EdgeBehaviourTest, FreeAndHoldKeepTheRangeInsideTheLimits) {
  struct Case {
    const char* name;
    Vector2 limits;
    Vector2 range;
    Vector2 expected;
  };
  // A range that sticks out is shifted back whole, not cut, so its length survives: -20..300 is
  // 320 long and becomes 0..320.
  const Case kCases[] = {
      {"before the start", Vector2(0, 500), Vector2(-20, 300), Vector2(0, 320)},
      {"past the end", Vector2(0, 500), Vector2(250, 520), Vector2(230, 500)},
      {"inside", Vector2(0, 500), Vector2(100, 300), Vector2(100, 300)},
      // A downward axis: the range runs from its upper end to its lower one.
      {"reversed limits, past b", Vector2(0, -500), Vector2(-250, -520), Vector2(-230, -500)},
      {"reversed limits, past a", Vector2(0, -500), Vector2(20, -300), Vector2(0, -320)},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // The braced list needs a single pointer type, hence the cast of the derived EdgeHold.
    for (EdgeFree* b : {&EdgeFree::Instance(), static_cast<EdgeFree*>(&EdgeHold::Instance())}) {
      b->SetLimits(c.limits.x, c.limits.y);
      const Vector2 r = b->MapRange(c.range);
      EXPECT_EQ(c.expected.x, r.x);
      EXPECT_EQ(c.expected.y, r.y);
    }
  }
}

TEST(EdgeBehaviourTest, HeaderPositions) {
  EdgeStretchEndY& end_y = EdgeStretchEndY::Instance();
  end_y.SetEnd(0.0f, 0.0f, 400.0f);
  // With no overshoot the factor is 0 and the formula below shrinks to 0 + 400.
  EXPECT_EQ(400.0f, end_y.HeaderPosition(Vector2(7, 8), 40.0f));
  end_y.SetEnd(96.0f, 10.0f, 400.0f);
  const float c = EdgeStretchFactor(96.0f);
  // With c about 0.150 this is 10 + 406 / 1.15, or roughly 363. The x version below subtracts the
  // same quotient, as its axis runs the other way, and gives about -343.
  EXPECT_FLOAT_EQ(10.0f + (400.0f + 40.0f * c) / (1.0f + c),
                  end_y.HeaderPosition(Vector2(7, 8), 40.0f));
  EdgeStretchEndX& end_x = EdgeStretchEndX::Instance();
  end_x.SetEnd(96.0f, 10.0f, 400.0f);
  EXPECT_FLOAT_EQ(10.0f - (400.0f + 40.0f * c) / (1.0f + c),
                  end_x.HeaderPosition(Vector2(7, 8), 40.0f));
  for (EdgeFree* b : {&EdgeFree::Instance(), static_cast<EdgeFree*>(&EdgeHold::Instance()),
                      static_cast<EdgeFree*>(&EdgeStretchStartY::Instance()),
                      static_cast<EdgeFree*>(&EdgeStretchStartX::Instance())}) {
    // These behaviours answer the first component of the pair and leave the extent out.
    EXPECT_EQ(7.0f, b->HeaderPosition(Vector2(7, 8), 40.0f));
  }
}

TEST(EdgeBehaviourTest, PlacingThroughFreeAnimatesAndThroughAStretchMovesAtOnce) {
  RecordingCell cell;
  EdgeFree::Instance().PlaceCell(&cell, Vector2(0, 100), 40.0f);
  EXPECT_TRUE(cell.animated);
  EXPECT_EQ(100.0f, cell.placed.y);

  EdgeStretchStartY& start_y = EdgeStretchStartY::Instance();
  start_y.SetOvershoot(-96.0f);
  // The cell is reused on purpose: its flag is still true from the free placement, so the stretch
  // must actively pass false.
  start_y.PlaceCell(&cell, Vector2(0, 100), 40.0f);
  EXPECT_FALSE(cell.animated);
  EXPECT_FLOAT_EQ(196.0f + 140.0f * EdgeStretchFactor(-96.0f), cell.placed.y);
  EXPECT_EQ(100.0f, cell.laid_out_position.y);  // the unmapped position
  EXPECT_EQ(40.0f, cell.laid_out_extent);

  WidgetBase widget(nullptr);
  // A widget's y gets the same mapping as a cell's, while x and z go through unchanged.
  start_y.PlaceWidget(&widget, Vector4(1, 100, 3, 1), 40.0f);
  EXPECT_FLOAT_EQ(196.0f + 140.0f * EdgeStretchFactor(-96.0f), widget.position_.y);
  EXPECT_EQ(1.0f, widget.position_.x);
  EXPECT_EQ(3.0f, widget.position_.z);
  EdgeFree::Instance().PlaceWidget(&widget, Vector4(5, 6, 7, 1), 0.0f);
  EXPECT_EQ(6.0f, widget.position_.y);
}

}  // namespace
}  // namespace qel::widget
