/*
 * Checks how clip rectangles are snapped to a pixel grid, intersected as they are pushed, and
 * restored as they are popped. The tests share one process-wide CameraClipStacks, so the fixture
 * empties it around each test. Stack A takes plain rectangles, while stack B also takes a snap
 * mode and target size and drives current(), the clip in force. Rect is built from a centre and a
 * size, so the expectations are written as edges.
 */
#include "framework/widget/classes/camera/camera_clip_stacks.h"

#include <gtest/gtest.h>

namespace qel::widget {
namespace {

struct Corners {
  float min_x, min_y, max_x, max_y;
};

Corners Of(const Rect& r) { return {r.GetMinX(), r.GetMinY(), r.GetMaxX(), r.GetMaxY()}; }

void ExpectCorners(const Corners& expected, const Rect& r) {
  const Corners got = Of(r);
  EXPECT_FLOAT_EQ(expected.min_x, got.min_x);
  EXPECT_FLOAT_EQ(expected.min_y, got.min_y);
  EXPECT_FLOAT_EQ(expected.max_x, got.max_x);
  EXPECT_FLOAT_EQ(expected.max_y, got.max_y);
}

class CameraClipStacksTest : public ::testing::Test {
 protected:
  void SetUp() override { stacks.Clear(); }
  void TearDown() override {
    stacks.Clear();
    // A test may change the grid on the shared object; without this the next test would snap on
    // that grid.
    stacks.SetGridForTesting(CameraClipStacks::kDefaultGrid);
  }
  CameraClipStacks& stacks = CameraClipStacks::Get();
};

TEST_F(CameraClipStacksTest, SnapsOnTheGridOfA960By544Target) {
  // 960 / 32 is even: the x lines pass through the centre; 544 / 32 = 17 is
  // odd: the y lines lie half a cell off it.
  struct Case {
    const char* name;
    ClipSnap snap;
    Corners expected;
  };
  // The square's edges lie at 50 from the centre. The x lines are at 0, 32, 64, so 50 goes out to
  // 64, in to 32, and nearest to 64. The y lines are at 16, 48, 80, giving 80, 48 and 48.
  const Case cases[] = {
      {"outward", ClipSnap::kOutward, {-64.0f, -80.0f, 64.0f, 80.0f}},
      {"inward", ClipSnap::kInward, {-32.0f, -48.0f, 32.0f, 48.0f}},
      {"nearest", ClipSnap::kNearest, {-64.0f, -48.0f, 64.0f, 48.0f}},
  };
  const Rect rect(0.0f, 0.0f, 100.0f, 100.0f);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectCorners(c.expected, CameraClipStacks::Snap(rect, c.snap, 32, 960.0f, 544.0f));
  }
}

TEST_F(CameraClipStacksTest, GridOfOneOrNoneDoesNotSnap) {
  // Edges at -5.5..11.5 and -0.5..10.5 lie on no whole pixel, so any snapping would show.
  const Rect rect(3.0f, 5.0f, 17.0f, 11.0f);
  for (uint32_t grid : {0u, 1u}) {
    SCOPED_TRACE(grid);
    stacks.SetGridForTesting(grid);
    stacks.Clear();
    ExpectCorners(Of(rect), stacks.PushB(rect, ClipSnap::kOutward, 960.0f, 544.0f));
  }
}

TEST_F(CameraClipStacksTest, WithoutATargetSizeNothingIsSnapped) {
  const Rect rect(3.0f, 5.0f, 17.0f, 11.0f);
  ExpectCorners(Of(rect), stacks.PushB(rect, ClipSnap::kOutward, 0.0f, 0.0f));
}

TEST_F(CameraClipStacksTest, InwardSnapOfASmallRectangleLeavesAnEmptyClip) {
  (void)stacks.PushB(Rect(0.0f, 0.0f, 960.0f, 544.0f), ClipSnap::kOutward, 960.0f, 544.0f);
  (void)stacks.PushB(Rect(5.0f, 5.0f, 10.0f, 10.0f), ClipSnap::kInward, 960.0f, 544.0f);
  // The rectangle covers 0..10 both ways. Moving its edges inward gives x 0..0 and y 16..-16,
  // which leaves no area.
  EXPECT_TRUE(stacks.current().empty);
  Rect top;
  ASSERT_TRUE(stacks.PopB(&top));
  EXPECT_FALSE(stacks.current().empty);
  EXPECT_FLOAT_EQ(960.0f, stacks.current().size.x);
}

TEST_F(CameraClipStacksTest, PushesIntersectWithTheTop) {
  (void)stacks.PushA(Rect(0.0f, 0.0f, 200.0f, 200.0f));
  // The result is the overlap with the entry below: x -100..100 meets 0..200 and leaves 0..100.
  ExpectCorners({0.0f, -100.0f, 100.0f, 100.0f}, stacks.PushA(Rect(100.0f, 0.0f, 200.0f, 200.0f)));
  Rect top;
  ASSERT_TRUE(stacks.PopA(&top));
  // A successful pop hands back the entry now on top, not the one removed.
  ExpectCorners({-100.0f, -100.0f, 100.0f, 100.0f}, top);
  EXPECT_FALSE(stacks.PopA(&top)) << "the last one gone";
  EXPECT_FALSE(stacks.PopA(&top)) << "popping an empty stack";
  EXPECT_EQ(0u, stacks.DepthA());

  (void)stacks.PushB(Rect(0.0f, 0.0f, 200.0f, 200.0f), ClipSnap::kOutward, 0.0f, 0.0f);
  (void)stacks.PushB(Rect(300.0f, 0.0f, 100.0f, 100.0f), ClipSnap::kOutward, 0.0f, 0.0f);
  // The first spans x -100..100 and the second 250..350.
  EXPECT_TRUE(stacks.current().empty) << "disjoint";
}

TEST_F(CameraClipStacksTest, EmptiedStackBFallsBackToTheFullScreen) {
  (void)stacks.PushB(Rect(10.0f, 20.0f, 30.0f, 40.0f), ClipSnap::kOutward, 0.0f, 0.0f);
  EXPECT_FLOAT_EQ(10.0f, stacks.current().centre.x);
  // A recognisable value, to show that a failed pop leaves the output untouched.
  Rect top(1.0f, 1.0f, 1.0f, 1.0f);
  EXPECT_FALSE(stacks.PopB(&top));
  EXPECT_FLOAT_EQ(1.0f, top.GetWidth()) << "no top to give";
  EXPECT_FLOAT_EQ(0.0f, stacks.current().centre.x);
  EXPECT_FLOAT_EQ(960.0f, stacks.current().size.x);
  EXPECT_FLOAT_EQ(544.0f, stacks.current().size.y);
  EXPECT_FALSE(stacks.current().empty);
}

}  // namespace
}  // namespace qel::widget
