/*
 * Checks how a scroll view moves on its own: inertia per display frame, motion handed to an
 * enclosing view, timed scrolls and the predicted glide. The tests write velocity_ and other
 * fields directly, call a method, and compare the fields and content position it leaves. Expected
 * inertia comes from Steps, a second computation of the formula that is fed the view's own
 * deceleration rate. A scroll position is the negated content position, so signs flip between the
 * two.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "framework/runtime/timer/frame_timer.h"
#include "framework/widget/classes/scroll_view_base/scroll_animation.h"
#include "framework/widget/classes/scroll_view_base/scroll_view_base.h"
#include "tests/framework/widget/classes/scroll_view_base/scroll_test_support.h"

namespace qel::widget {
namespace {

using testing::MakeTimer;
using testing::Near2;

// Content much larger than a 200 x 100 view both ways, resting at the left
// and top ends.
const Vector4 kLargeBox(-100.0f, 50.0f, 1900.0f, -1950.0f);

// One step of the inertia as the view computes it: loss per component,
// never reversing, then the displacement.
struct Expected {
  Vector2 velocity;
  Vector2 moved;
};
// Velocity is lowered first and the lowered value gives the displacement, so the order inside the
// loop matters: at rate 4, a speed of 600 moves 559.667 / 60 = 9.328 in one frame, not 10. A
// fraction of 0.5 is a step of 1/120 second.
Expected Steps(Vector2 v, float k, const std::vector<float>& fractions) {
  Expected e;
  for (float f : fractions) {
    const float dt = f / 60.0f;
    const auto lose = [&](float c) {
      const float loss = std::min((20.0f + std::fabs(c) * k) * dt, std::fabs(c));
      return c > 0.0f ? c - loss : c + loss;
    };
    v = Vector2(lose(v.x), lose(v.y));
    e.moved += v * dt;
  }
  // The stop test takes the length of both components together and runs after the last step, so a
  // speed of 11 still yields one displacement before it becomes zero.
  e.velocity = std::sqrt(v.x * v.x + v.y * v.y) < 12.0f ? Vector2() : v;
  return e;
}

class ScrollMotionTest : public testing::ScrollTest {};

TEST_F(ScrollMotionTest, OneFrameOfInertiaFollowsTheDeceleration) {
  struct Case {
    const char* name;
    Vector2 velocity;
    float frame_step;
    std::vector<float> fractions;
  };
  const Case kCases[] = {
      {"600 units per second for one frame", {-600, 0}, 1.0f, {1.0f}},
      {"two display frames run two steps", {-600, 300}, 2.0f, {1.0f, 1.0f}},
      {"one and a half frames run a full and a half step", {0, 900}, 1.5f, {1.0f, 0.5f}},
      {"a slow glide moves once and stops", {-11, 0}, 1.0f, {1.0f}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    FrameTimer::SetFrameStepForTesting(c.frame_step);
    ScrollViewBase* view = MakeView(200, 100, kLargeBox);
    view->velocity_ = c.velocity;
    const Expected e = Steps(c.velocity, view->deceleration_rate_, c.fractions);
    view->StepMotion();
    EXPECT_TRUE(Near2(e.velocity, view->velocity_));
    EXPECT_TRUE(Near2(e.moved, Position(view)));
    view->Destroy();
  }
  // The figures themselves: loss (20 + 2400) / 60 = 40.33 and 9.33 units.
  const Expected e = Steps(Vector2(-600, 0), 4.0f, {1.0f});
  EXPECT_NEAR(-559.667f, e.velocity.x, 1e-3f);
  EXPECT_NEAR(-9.328f, e.moved.x, 1e-3f);
}

TEST_F(ScrollMotionTest, AnAxisTheViewCannotScrollGoesToTheEnclosingView) {
  ScrollViewBase* outer = MakeView(200, 100, Vector4(-100, 50, 900, -50));  // x only
  ScrollViewBase* inner = MakeView(200, 100, Vector4(-100, 50, 100, -950),  // y only
                                   outer->GetChildContainer());
  ASSERT_EQ(kAxisX, outer->GetScrollAxes());
  ASSERT_EQ(kAxisY, inner->GetScrollAxes());
  // The inner view is exactly as wide as its content, so it cannot use x velocity. The whole 300
  // must arrive in the outer view, with no deceleration taken off on the way.
  inner->velocity_ = Vector2(300, 0);
  inner->StepMotion();
  EXPECT_TRUE(Near2(Vector2(0, 0), inner->velocity_));
  EXPECT_TRUE(Near2(Vector2(300, 0), outer->velocity_));
}

TEST_F(ScrollMotionTest, SettleDurationsScaleWithTheFourthRootOfTheDistance) {
  ScrollViewBase* view = MakeView(200, 100, kLargeBox);
  struct Case {
    const char* name;
    bool half;
    float distance;
    float divisor;
    float expected;
  };
  // Times are in milliseconds. Without the flag they fit 4000 / divisor x distance^(1/4): 4000 /
  // 16 x 2 = 500 and 4000 / 20 x 2 = 400. Counting 0.25 as 1 gives 250. With the flag, 81 gives 3
  // x 100 = 300.
  const Case kCases[] = {
      {"16 units with the stretch divisor", false, 16.0f, 16.0f, 500.0f},
      {"16 units without the stretch", false, 16.0f, 20.0f, 400.0f},
      {"a distance below 1 counts as 1", false, 0.25f, 16.0f, 250.0f},
      {"snap points take half the base", true, 81.0f, 16.0f, 300.0f},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    view->settle_time_divisor_ = c.divisor;
    EXPECT_NEAR(c.expected, view->ComputeSettleDuration(c.half, c.distance), 1e-3f);
  }
}

TEST_F(ScrollMotionTest, ScrollToCopiesItsTimerOrJumps) {
  ScrollViewBase* view = MakeView(200, 100, kLargeBox);
  view->velocity_ = Vector2(100, 100);
  view->ScrollTo(Vector2(300, 400), MakeTimer(300.0f, 23));
  ASSERT_NE(nullptr, view->scroll_animation_);
  EXPECT_EQ(kScrollAnimationScrollTo, view->scroll_animation_->kind);
  EXPECT_NEAR(0.3f, view->scroll_animation_->duration(), 1e-4f);
  EXPECT_EQ(23u, view->scroll_animation_->GetCurve());
  // The leftover inertia has to go, or it would move the content alongside the animation.
  EXPECT_TRUE(Near2(Vector2(0, 0), view->velocity_));
  // No frame has run yet, so this is the animation's target and not where the content stands.
  EXPECT_TRUE(Near2(Vector2(300, 400), view->GetScrollPosition()));
  view->ScrollTo(Vector2(10, 20), nullptr);
  EXPECT_EQ(nullptr, view->scroll_animation_);
  EXPECT_TRUE(Near2(Vector2(-10, -20), Position(view)));
  EXPECT_TRUE(Near2(Vector2(10, 20), view->GetScrollPositionRaw()));
}

TEST_F(ScrollMotionTest, AScrollAnimationRunsToItsEndAndLetsGo) {
  ScrollViewBase* view = MakeView(200, 100, kLargeBox);
  view->ScrollTo(Vector2(0, -120), MakeTimer(100.0f, 0));
  // At 60 frames a second 100 ms is six frames: three end midway, and the nine that follow pass
  // the end. The midway value depends on the curve, so it is merely bounded.
  frames->Run(3);
  EXPECT_NE(nullptr, view->scroll_animation_);
  const float part = Position(view).y;
  EXPECT_GT(part, 0.0f);
  EXPECT_LT(part, 120.0f);
  frames->Run(9);
  EXPECT_EQ(nullptr, view->scroll_animation_);
  EXPECT_TRUE(Near2(Vector2(0, 120), Position(view)));
  EXPECT_TRUE(view->live_animations_.empty());
}

TEST_F(ScrollMotionTest, GlidePredictionIsZeroAtRestAndGrowsWithSpeed) {
  ScrollViewBase* view = MakeView(200, 100, kLargeBox);
  GlidePrediction p = view->PredictGlide();
  EXPECT_FLOAT_EQ(0.0f, p.distance.x);
  EXPECT_FLOAT_EQ(0.0f, p.time_ms);
  view->velocity_ = Vector2(0, 1000);
  const GlidePrediction slow = view->PredictGlide();
  view->velocity_ = Vector2(0, 2000);
  const GlidePrediction fast = view->PredictGlide();
  EXPECT_GT(slow.distance.y, 0.0f);
  // The band from 1.8 to 2.2 asks for a distance roughly proportional to speed without fixing the
  // exact factor.
  EXPECT_GT(fast.distance.y, slow.distance.y * 1.8f);
  EXPECT_LT(fast.distance.y, slow.distance.y * 2.2f);
  EXPECT_GT(fast.time_ms, slow.time_ms);
}

}  // namespace
}  // namespace qel::widget
