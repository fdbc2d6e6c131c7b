/*
 * Checks how a drag tracker follows a point and how the speed trackers turn its distance from the
 * anchor into a speed from -1 to 1 on each axis. Begin takes the anchor and then the current
 * point, and only an active drag accepts Move or End. Within the dead zone the speed is 0; from
 * there to the end of the ramp it grows with the cube of the fraction covered, and beyond that it
 * stays at full speed. The tests use the default dead zone of 5 units.
 */
#include "framework/runtime/input/drag_speed_tracker.h"

#include <gtest/gtest.h>

#include <cmath>

#include "framework/runtime/input/alt_drag_speed_tracker.h"
#include "framework/runtime/input/drag_tracker.h"

namespace qel {
namespace {

// On an axis the mode leaves out, the current point stays at the anchor: Begin(1, 2, 3, 4) in Y
// mode gives x = 1 and y = 4. A mode that is none of the known ones keeps the point given to
// Begin, and Move then changes neither axis.
TEST(DragTrackerTest, AxisModeRestrictsTheCurrentPoint) {
  DragTracker x_only(kDragAxisX, 0);
  EXPECT_FALSE(x_only.IsActive());
  EXPECT_FALSE(x_only.Move(1, 1));
  EXPECT_TRUE(x_only.Begin(0, 0, 3, 4));
  EXPECT_EQ(3.0f, x_only.GetCurrentX());
  EXPECT_EQ(0.0f, x_only.GetCurrentY());
  EXPECT_TRUE(x_only.Move(5, 9));
  EXPECT_EQ(5.0f, x_only.GetCurrentX());
  EXPECT_EQ(0.0f, x_only.GetCurrentY());

  DragTracker y_only(kDragAxisY, 0);
  y_only.Begin(1, 2, 3, 4);
  EXPECT_EQ(1.0f, y_only.GetCurrentX());
  EXPECT_EQ(4.0f, y_only.GetCurrentY());

  DragTracker neither(7, 0);
  neither.Begin(1, 2, 3, 4);
  neither.Move(10, 10);
  EXPECT_EQ(3.0f, neither.GetCurrentX());
  EXPECT_EQ(4.0f, neither.GetCurrentY());
  EXPECT_EQ(7, neither.GetAxisMode());
}

// End takes its own point as the last move, so a caller need not send Move first. After it the
// point is frozen.
TEST(DragTrackerTest, EndMovesThenDeactivates) {
  DragTracker tracker(kDragAxisBoth, 0);
  EXPECT_FALSE(tracker.End(1, 1));
  tracker.Begin(0, 0, 0, 0);
  EXPECT_TRUE(tracker.End(6, 7));
  EXPECT_FALSE(tracker.IsActive());
  EXPECT_EQ(6.0f, tracker.GetCurrentX());
  EXPECT_EQ(7.0f, tracker.GetCurrentY());
  EXPECT_FALSE(tracker.Move(9, 9));
  EXPECT_EQ(6.0f, tracker.GetCurrentX());
}

TEST(DragTrackerTest, AnchorDriftsTowardsTheFarSideOfTheExtent) {
  DragTracker tracker(kDragAxisBoth, kDragBoundsExtent);
  EXPECT_EQ(kDragBoundsExtent, tracker.GetBoundsMode());
  tracker.Begin(0, 0, 0, 0);
  tracker.Move(10, 0);
  tracker.Move(20, 0);
  EXPECT_EQ(0.0f, tracker.GetAnchorX());
  // Back inside the extent: the target is 15 mirrored, 5.
  tracker.Move(15, 0);
  // The anchor covers a tenth of the way to its target on each move: 0 + (5 - 0) * 0.1 = 0.5.
  EXPECT_FLOAT_EQ(0.5f, tracker.GetAnchorX());
  // Past the minimum: the target is the old maximum.
  tracker.Move(-10, 0);
  // With 20 as the target, the anchor goes from 0.5 to 0.5 + 19.5 * 0.1 = 2.45.
  EXPECT_FLOAT_EQ(0.5f - (0.5f - 20.0f) * 0.1f, tracker.GetAnchorX());
  EXPECT_EQ(0.0f, tracker.GetAnchorY());

  // Without the extent the anchor stays.
  DragTracker plain(kDragAxisBoth, 0);
  plain.Begin(0, 0, 0, 0);
  plain.Move(20, 0);
  plain.Move(15, 0);
  EXPECT_EQ(0.0f, plain.GetAnchorX());
}

struct SpeedCase {
  const char* name;
  float distance;
  float speed;
};

TEST(DragSpeedTrackerTest, DeadZoneAndCubicRamp) {
  // With a dead zone of 5 and a ramp to 30, a distance of 17.5 is (17.5 - 5) / (30 - 5) = 0.5 of
  // the way, and 0.5 cubed is 0.125. The sign of the distance carries over to the speed.
  const SpeedCase cases[] = {
      {"inside the dead zone", 3, 0},
      {"on the ramp", 17.5f, 0.125f},
      {"beyond the ramp", 40, 1},
      {"to the left", -40, -1},
      {"on the ramp, downwards", -17.5f, -0.125f},
  };
  for (const SpeedCase& c : cases) {
    SCOPED_TRACE(c.name);
    DragSpeedTracker tracker(kDragAxisBoth, 0, 100, 100, 1, 30, 30);
    EXPECT_TRUE(tracker.IsEnabled());
    // Starting from -9 shows that GetSpeed writes 0 for an idle tracker instead of leaving the
    // output alone.
    float x = -9, y = -9;
    tracker.GetSpeed(&x, &y);
    EXPECT_EQ(0.0f, x);  // not active yet
    tracker.Begin(0, 0, c.distance, c.distance);
    tracker.GetSpeed(&x, &y);
    EXPECT_FLOAT_EQ(c.speed, x);
    EXPECT_FLOAT_EQ(c.speed, y);
  }
}

TEST(DragSpeedTrackerTest, LimitsScaleAndRamp) {
  // A zero limit leaves the tracker disabled.
  DragSpeedTracker disabled(kDragAxisBoth, 0, 0, 100, 1, 30, 30);
  EXPECT_FALSE(disabled.IsEnabled());
  disabled.Begin(0, 0, 50, 50);
  float x = -9, y = -9;
  disabled.GetSpeed(&x, &y);
  EXPECT_EQ(0.0f, x);
  EXPECT_EQ(0.0f, y);

  // A ramp below the dead zone is raised to it: full speed at its edge.
  DragSpeedTracker short_ramp(kDragAxisBoth, 0, 100, 100, 1, 2, 2);
  short_ramp.Begin(0, 0, 5, 4.9f);
  short_ramp.GetSpeed(&x, &y);
  EXPECT_EQ(1.0f, x);
  EXPECT_EQ(0.0f, y);

  // The limit caps the ramp: 10 units are full speed with a limit of 10.
  DragSpeedTracker capped(kDragAxisBoth, 0, Vector2(10, 100), Vector2(1, 30), 30);
  capped.Begin(0, 0, 10, 10);
  capped.GetSpeed(&x, &y);
  EXPECT_EQ(1.0f, x);
  EXPECT_LT(y, 0.01f);

  // Scale stretches dead zone and ramp alike: 35 units at scale 2 = 17.5 at 1.
  DragSpeedTracker scaled(kDragAxisBoth, 0, 1000, 1000, 2, 30, 30);
  scaled.Begin(0, 0, 35, 0);
  scaled.GetSpeed(&x, &y);
  EXPECT_FLOAT_EQ(0.125f, x);

  // A ramp of 0 is accepted and raised to the dead zone, so the running drag is at full speed
  // without a new Begin. The negative and NaN values are refused and must leave that ramp in
  // place.
  EXPECT_TRUE(scaled.SetRampX(0));
  EXPECT_FALSE(scaled.SetRampX(-1));
  EXPECT_FALSE(scaled.SetRampX(std::nanf("")));
  scaled.GetSpeed(&x, &y);
  EXPECT_EQ(1.0f, x);
}

TEST(DragSpeedTrackerTest, EachClassSharesItsOwnParameters) {
  EXPECT_EQ(5.0f, DragSpeedTracker::SharedParams().deadZoneX);
  EXPECT_EQ(5.0f, AltDragSpeedTracker::SharedParams().deadZoneY);
  // Both classes have the same default values, so only the addresses prove that the parameters are
  // separate objects.
  EXPECT_NE(static_cast<const void*>(&DragSpeedTracker::SharedParams()),
            static_cast<const void*>(&AltDragSpeedTracker::SharedParams()));
  AltDragSpeedTracker alt(kDragAxisBoth, 0, Vector2(100, 100), Vector2(1, 30), 30);
  alt.Begin(0, 0, 17.5f, 0);
  float x, y;
  alt.GetSpeed(&x, &y);
  EXPECT_FLOAT_EQ(0.125f, x);
}

TEST(DragSpeedTrackerTest, TheRecognizersNamesReachTheSameOperations) {
  DragSpeedTracker one(kDragAxisBoth, 0, 100, 100, 1, 30, 30);
  AltDragSpeedTracker multi(kDragAxisBoth, 0, Vector2(100, 100), Vector2(1, 30), 30);
  // The casts give both list elements one type, which the braced list needs, and send the calls
  // through DragMotion.
  for (DragMotion* motion : {static_cast<DragMotion*>(&one), static_cast<DragMotion*>(&multi)}) {
    EXPECT_TRUE(motion->IsValid());
    motion->Begin(0, 0, 17.5f, -17.5f);
    float x = 0, y = 0;
    motion->InertiaStep(&x, &y);
    EXPECT_FLOAT_EQ(0.125f, x);
    EXPECT_FLOAT_EQ(-0.125f, y);
    EXPECT_FALSE(motion->SetInertiaParam(-1.0f));
    EXPECT_TRUE(motion->SetInertiaParam(5.0f));  // ramp at the dead zone: full speed
    motion->InertiaStep(&x, &y);
    EXPECT_EQ(1.0f, x);
  }
  // A zero limit on one axis is enough to make the whole tracker invalid.
  EXPECT_FALSE(DragMotion(kDragAxisBoth, 0, 0, 100, 1, 30, 30).IsValid());
}

}  // namespace
}  // namespace qel
