/*
 * Checks where a scroll view comes to rest: on a snap point, back inside its range, or where it
 * already is. Several tests place the content directly, call Settle(-1), then look at
 * scroll_animation_ and the counted callbacks. A settle can animate or jump depending on
 * settle_jump_, so RestingView spends the first settle before a test begins. AddSnapPoint settles
 * as well, so it matters whether callbacks are registered before or after it. The pad and touch
 * tests reach snap points through OnPadUp and EndTouch.
 */
#include <gtest/gtest.h>

#include "framework/widget/animation/animation_entry.h"
#include "framework/widget/animation/animation_queue.h"
#include "framework/widget/animation/widget_animation.h"
#include "framework/widget/classes/scroll_view_base/scroll_animation.h"
#include "framework/widget/classes/scroll_view_base/scroll_view_base.h"
#include "framework/widget/event/layout_pass.h"
#include "framework/widget/event/widget_event.h"
#include "tests/framework/widget/classes/scroll_view_base/scroll_test_support.h"

namespace qel::widget {
namespace {

using testing::Near2;

// As wide as the 200 x 100 view, so x cannot scroll, and 2000 high with its top at the view's top
// edge. Content y from 0 to 1900 is inside the range; -16 is past the top end.
const Vector4 kTallBox(-100.0f, 50.0f, 100.0f, -1950.0f);

class ScrollSettleTest : public testing::ScrollTest {
 protected:
  // A view of 200 x 100 over tall content, settled once so that the next
  // settle animates.
  ScrollViewBase* RestingView() {
    ScrollViewBase* view = MakeView(200, 100, kTallBox);
    view->Settle(-1);
    // A flag still set would make the next settle jump, and tests that expect an animation would
    // find none.
    EXPECT_EQ(0, view->settle_jump_);
    return view;
  }
};

TEST_F(ScrollSettleTest, TheSnapSearchTakesPendingThenDirectionThenExactThenNearest) {
  ScrollViewBase* view = RestingView();
  const auto a = static_cast<int32_t>(view->AddSnapPoint(Vector2(0, 0)));
  const auto b = static_cast<int32_t>(view->AddSnapPoint(Vector2(0, 100)));
  const auto c = static_cast<int32_t>(view->AddSnapPoint(Vector2(0, 200)));
  const auto b2 = static_cast<int32_t>(view->AddSnapPoint(Vector2(0, 100)));
  struct Case {
    const char* name;
    Vector2 scroll;
    Vector2 direction;
    int32_t expected;
  };
  // A direction is tried before an exact match: at 100, with b right there, -1 gives a and 1 gives
  // c. For {5, -1} the x axis wins, no point differs in x, and the search falls back to the exact
  // b. From 140, b is 40 away and c 60.
  const Case kCases[] = {
      {"exact, the first added of equal points", {0, 100}, {0, 0}, b},
      {"a negative direction looks below", {0, 100}, {0, -1}, a},
      {"a positive direction looks above", {0, 100}, {0, 1}, c},
      {"nothing further that way falls back to the exact point", {0, 200}, {0, 1}, c},
      {"nearest", {0, 140}, {0, 0}, b},
      {"a tie goes to the first in list order", {0, 50}, {0, 0}, a},
      {"the larger component picks the axis", {0, 100}, {5, -1}, b},
  };
  for (const Case& k : kCases) {
    SCOPED_TRACE(k.name);
    // The search takes a content position, hence the negation.
    const SnapPoint* n = view->FindSnapPoint(-k.scroll, k.direction);
    ASSERT_NE(nullptr, n);
    EXPECT_EQ(k.expected, static_cast<int32_t>(n->id));
  }
  (void)b2;
  view->SetPendingSnap(c, 23, 100.0f);
  // Position 0 matches a exactly, so getting c shows that the pending point comes first.
  EXPECT_EQ(c, static_cast<int32_t>(view->FindSnapPoint(Vector2(0, 0), Vector2())->id));
}

TEST_F(ScrollSettleTest, SettlingOntoASnapPointAnimatesAndAnnouncesIt) {
  ScrollViewBase* view = RestingView();
  // Registered before the point is added, because adding it already settles and raises both
  // callbacks.
  Count(view, kScrollSnappedCallback);
  Count(view, kScrollSnapBeginCallback);
  const auto id = static_cast<int32_t>(view->AddSnapPoint(Vector2(0, 81)));
  // AddSnapPoint settles: 81 units to go, half the base time x 81^(1/4).
  ASSERT_NE(nullptr, view->scroll_animation_);
  EXPECT_NEAR(0.3f, view->scroll_animation_->duration(), 1e-3f);
  EXPECT_EQ(23u, view->scroll_animation_->GetCurve());
  EXPECT_EQ(1, Fired(kScrollSnappedCallback));
  EXPECT_EQ(static_cast<uint32_t>(id), last_param[kScrollSnappedCallback]);
  EXPECT_EQ(1, Fired(kScrollSnapBeginCallback));
  EXPECT_TRUE(Near2(Vector2(0, 81), view->GetScrollPosition()));
}

TEST_F(ScrollSettleTest, ADragEndingOnASnapPointAnnouncesItOnce) {
  ScrollViewBase* view = RestingView();
  // Lets the settle inside AddSnapPoint jump, so the setup leaves no animation running. Counting
  // starts afterwards to keep that settle out of the result.
  view->settle_jump_ = 1;
  (void)view->AddSnapPoint(Vector2(0, 0));
  Count(view, kScrollSnappedCallback);
  // Stands for a finished drag along y. The second settle, with no movement marked in between,
  // must stay silent.
  view->moved_axes_ = kAxisY;
  view->Settle(-1);
  EXPECT_EQ(1, Fired(kScrollSnappedCallback));
  view->Settle(-1);
  EXPECT_EQ(1, Fired(kScrollSnappedCallback));
}

TEST_F(ScrollSettleTest, InsideTheRangeWithoutSnapPointsNothingMoves) {
  ScrollViewBase* view = RestingView();
  Count(view, kScrollSnappedCallback);
  ASSERT_EQ(0, view->content_parent_->SetPosition(Vector4(0, 300, 0, 0)));
  view->Settle(-1);
  EXPECT_EQ(nullptr, view->scroll_animation_);
  EXPECT_TRUE(Near2(Vector2(0, 300), Position(view)));
  EXPECT_EQ(0, Fired(kScrollSnappedCallback));
}

TEST_F(ScrollSettleTest, APullPastTheEndSpringsBackWithTheStretchDivisor) {
  struct Case {
    const char* name;
    bool stretch;
    float expected_ms;
  };
  // The content is 16 past the end and 16^(1/4) is 2, so the times are 4000 / 16 x 2 = 500 ms and
  // 4000 / 20 x 2 = 400 ms.
  const Case kCases[] = {{"with the stretch hook", true, 500.0f},
                         {"without it", false, 400.0f}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ScrollViewBase* view = RestingView();
    view->SetStretchEnabled(c.stretch);
    ASSERT_EQ(0, view->content_parent_->SetPosition(Vector4(0, -16, 0, 0)));
    view->Settle(-1);
    ASSERT_NE(nullptr, view->scroll_animation_);
    EXPECT_NEAR(c.expected_ms / 1000.0f, view->scroll_animation_->duration(), 2e-3f);
    EXPECT_TRUE(Near2(Vector2(0, 0), view->GetScrollPosition()));
    view->Destroy();
  }
}

// A settle run from a layouter (the layout pass flag set) still makes an
// explicit animation, and the flag is as it was afterwards.
TEST_F(ScrollSettleTest, TheSettleAnimationIsExplicitAndTheLayoutPassFlagIsRestored) {
  for (const bool in_layout_pass : {true, false}) {
    SCOPED_TRACE(in_layout_pass ? "in the layout pass" : "outside it");
    ScrollViewBase* view = RestingView();
    ASSERT_EQ(0, view->content_parent_->SetPosition(Vector4(0, -16, 0, 0)));
    if (in_layout_pass) LayoutPassFlag::Set();
    view->Settle(-1);
    EXPECT_EQ(in_layout_pass ? 1 : 0, LayoutPassFlag::IsSet());
    // Cleared ahead of the next ASSERT, which returns from the test on failure and would leave the
    // static flag set for later tests.
    LayoutPassFlag::Clear();
    ASSERT_NE(nullptr, view->scroll_animation_);
    AnimationEntry* entry = view->content_parent_->FindAnimation(kKeyPosition);
    ASSERT_NE(nullptr, entry);
    ASSERT_NE(nullptr, entry->queue[0]);
    ASSERT_NE(nullptr, entry->queue[0]->Front());
    EXPECT_EQ(1u, entry->queue[0]->Front()->isExplicit);
    view->Destroy();
  }
}

TEST_F(ScrollSettleTest, EmptyContentJumpsAndItsFirstRealSettleJumpsToo) {
  // Not RestingView, which expects settle_jump_ to be 0 after its settle; with empty content it
  // stays 1.
  ScrollViewBase* view = MakeView(200, 100, Vector4());
  ASSERT_EQ(0, view->content_parent_->SetPosition(Vector4(5, 5, 0, 0)));
  view->Settle(-1);
  EXPECT_TRUE(Near2(Vector2(0, 0), Position(view)));
  // Because the flag survives an empty settle, content that arrives later is first put in place
  // directly: -40 goes to 0 with no animation.
  EXPECT_EQ(1, view->settle_jump_);
  view->SetViewBox(kTallBox);
  ASSERT_EQ(0, view->content_parent_->SetPosition(Vector4(0, -40, 0, 0)));
  view->Settle(-1);
  EXPECT_EQ(nullptr, view->scroll_animation_);
  EXPECT_TRUE(Near2(Vector2(0, 0), Position(view)));
}

TEST_F(ScrollSettleTest, DirectionButtonsPushOrStepOnlyWithoutAFinger) {
  ScrollViewBase* view = RestingView();
  WidgetEvent press(0x11, 0, 0, 2, 0, 0, 0, 0);
  // Without snap points: an impulse, refused where the move would leave the
  // range (the view rests at the top end).
  EXPECT_EQ(0, view->OnPadUp(&press));
  EXPECT_EQ(1, view->OnPadDown(&press));
  EXPECT_TRUE(Near2(Vector2(0, 800), view->velocity_));
  view->velocity_ = Vector2();
  // Index 0 is a real pointer and -1 means none, so this counts as a held finger and blocks the
  // push.
  view->tracked_pointer_ = 0;
  EXPECT_EQ(0, view->OnPadDown(&press));
  view->tracked_pointer_ = -1;
  WidgetEvent release(0x12, 0, 0, 2, 0, 0, 0, 0);
  EXPECT_EQ(0, view->OnPadDown(&release));
  // With snap points: one point on in the direction, none past the last.
  const auto a = static_cast<int32_t>(view->AddSnapPoint(Vector2(0, 0)));
  const auto b = static_cast<int32_t>(view->AddSnapPoint(Vector2(0, 100)));
  (void)a;
  EXPECT_EQ(1, view->OnPadUp(&press));
  EXPECT_TRUE(Near2(view->GetSnapPointById(b), view->GetScrollPosition()));
  // No frame has run since the last press, yet the step counts from the target b, beyond which
  // there is no point.
  EXPECT_EQ(0, view->OnPadUp(&press));
}

TEST_F(ScrollSettleTest, EndTouchMovesOneSnapPointOnAndLetsThePointerGo) {
  ScrollViewBase* view = RestingView();
  const auto a = static_cast<int32_t>(view->AddSnapPoint(Vector2(0, 0)));
  const auto b = static_cast<int32_t>(view->AddSnapPoint(Vector2(0, 100)));
  view->tracked_pointer_ = 3;
  Vector2 direction(7, 250);
  // Given a at 0 and a positive y, the view moves on to b at 100. The direction is also an output:
  // the call writes it back with the axis that cannot scroll set to 0.
  view->EndTouch(a, &direction, Vector2());
  EXPECT_TRUE(Near2(Vector2(0, 250), direction));  // x: the view does not scroll it
  EXPECT_EQ(-1, view->tracked_pointer_);
  EXPECT_EQ(0u, view->pointer_mask_);
  EXPECT_TRUE(Near2(view->GetSnapPointById(b), view->GetScrollPosition()));
}

}  // namespace
}  // namespace qel::widget
