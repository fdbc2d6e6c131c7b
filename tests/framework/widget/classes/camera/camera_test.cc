/*
 * Checks the camera's three jobs: turning, deriving a projection from its view size, and preparing
 * a view for drawing. SetAngle stores an angle at once or, given a timer, queues an animation that
 * the fixture's frames advance. SetViewSize derives distance or field of view and marks the camera
 * dirty; UpdateProjection then rebuilds the matrix, or leaves it and the dirty mark alone when an
 * input is unusable. PrepareView sets the view matrix and starts both shared clip stacks.
 */
#include "framework/widget/classes/camera/camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/widget/animation/animation_entry.h"
#include "framework/widget/classes/camera/camera_angle_animator.h"
#include "framework/widget/screen/screen_view.h"
#include "tests/framework/widget/classes/page/page_fixture.h"

namespace qel::widget {
namespace {

using testing::MakeTimer;
using testing::Near;
using testing::PageFixture;

constexpr float kPi = std::numbers::pi_v<float>;

TEST(CameraAngleTest, WrapKeepsSmallAnglesAndFoldsLargeOnesTowardsZero) {
  struct Case {
    const char* name;
    float angle;
    float wrapped;
  };
  // Wrapping keeps the sign and only brings the size below one turn. It does not fold into
  // -pi..pi, which is why 6 stays 6 and does not become about -0.28.
  const Case cases[] = {
      {"7 loses one turn", 7.0f, 7.0f - kTwoPi},
      {"-7 gains one turn", -7.0f, -7.0f + kTwoPi},
      {"6 is below a turn", 6.0f, 6.0f},
      {"-2.5 pi becomes -0.5 pi", -2.5f * kPi, -0.5f * kPi},
      {"3 pi becomes pi", 3.0f * kPi, kPi},
      {"a whole turn becomes 0", kTwoPi, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(c.wrapped, WrapCameraAngle(c.angle), 1e-5f);
  }
}

class CameraTest : public PageFixture {};

TEST_F(CameraTest, AttachesItselfToItsPageAndTakesThePageView) {
  EXPECT_EQ(camera, page->camera());
  EXPECT_EQ(camera, page->GetCamera());
  EXPECT_EQ(page, camera->page());
  EXPECT_EQ(page->screen_view(), camera->screen_view());
  EXPECT_EQ(1, camera->IsKindOf(Camera::StaticTypeName()));
  EXPECT_EQ(1, camera->IsKindOf(kWidgetBaseTypeName));
  EXPECT_EQ(0, camera->IsKindOf(kPageTypeName));
  EXPECT_EQ(2, camera->pre_hit_mode_);
  EXPECT_EQ(2, camera->post_hit_mode_);
  EXPECT_EQ(5u, camera->AnchorMode(0));
}

// The page must not keep a pointer to a camera that is gone.
TEST_F(CameraTest, DestroyedCameraLeavesItsPage) {
  delete camera;
  EXPECT_EQ(nullptr, page->camera());
}

TEST_F(CameraTest, SetAngleWithoutTimerStoresTheWrappedAngleAndItsSine) {
  camera->SetAngle(7.0f, nullptr);
  EXPECT_NEAR(7.0f - kTwoPi, camera->GetAngle(0), 1e-5f);
  EXPECT_NEAR(std::fabs(std::sin(7.0f - kTwoPi)), camera->abs_sin(), 1e-5f);
  camera->SetAngle(-7.0f, nullptr);
  EXPECT_NEAR(-7.0f + kTwoPi, camera->GetAngle(0), 1e-5f);
  camera->SetAngle(6.0f, nullptr);
  EXPECT_FLOAT_EQ(6.0f, camera->GetAngle(0));
}

TEST_F(CameraTest, TimedTurnGoesTheShortWayRound) {
  camera->SetAngle(0.1f, nullptr);
  // Going up from 0.1 to 6.2 is a turn of 6.1, while 6.2 less one turn is about -0.083, only 0.183
  // away. GetAngle(1) answers that target and GetAngle(0) the angle reached so far.
  camera->SetAngle(6.2f, MakeTimer(500.0f));
  // The target it runs to, as the current-angle query answers it.
  EXPECT_NEAR(6.2f - kTwoPi, camera->GetAngle(1), 1e-5f);
  EXPECT_FLOAT_EQ(0.1f, camera->GetAngle(0));
  // 500 ms is 30 frames at 60 per second; one more makes sure the animation has ended.
  frames->Run(31);
  EXPECT_NEAR(6.2f - kTwoPi, camera->GetAngle(0), 1e-4f);
  EXPECT_NEAR(6.2f - kTwoPi, camera->GetAngle(1), 1e-4f) << "no animation left";
}

TEST_F(CameraTest, TimedTurnUpwardsTakesThePlusTurn) {
  camera->SetAngle(6.1f, nullptr);
  camera->SetAngle(0.1f, MakeTimer(500.0f));
  AnimationEntry* entry = camera->FindAnimation(kKeyCameraAngle);
  ASSERT_NE(nullptr, entry);
  ASSERT_NE(nullptr, entry->queue[0]);
  // The queued target is about 6.383, more than a turn, so that interpolation from 6.1 rises by
  // 0.283 instead of falling by 6. Only the answer of the query is wrapped.
  EXPECT_NEAR(0.1f + kTwoPi, *entry->queue[0]->Back()->GetTargetScalar(), 1e-5f);
  EXPECT_NEAR(0.1f, camera->GetAngle(1), 1e-5f) << "answered wrapped";
  frames->Run(15);
  EXPECT_GT(camera->GetAngle(0), 6.1f) << "upwards, not back down";
}

TEST_F(CameraTest, AnimatorReadsItsStartOnTheFirstStep) {
  // Queued directly, because SetAngle would wrap 3 pi to pi before the animation saw it.
  auto* animator = NewForTest<CameraAngleAnimator>(MakeTimer(500.0f), camera, 0.0f, 3.0f * kPi);
  ASSERT_EQ(0, camera->AddAnimation(kKeyCameraAngle, animator, 1));
  // Changed after the animator was made: the turn starts from here.
  camera->StoreAngle(0.0f);
  frames->Run(15);
  // Half of 3 pi is 1.5 pi, which wrapping leaves alone; the end value 3 pi loses one turn and is
  // stored as pi.
  EXPECT_NEAR(1.5f * kPi, camera->GetAngle(0), 1e-3f) << "half way, below a turn";
  frames->Run(16);
  EXPECT_NEAR(kPi, camera->GetAngle(0), 1e-3f) << "3 pi wrapped";
}

TEST_F(CameraTest, AnimatorStartsFromTheAngleOfItsFirstStep) {
  camera->SetAngle(1.0f, MakeTimer(500.0f));
  camera->StoreAngle(0.5f);
  frames->Run(1);
  // One frame of thirty from 0.5 towards 1 stays just above 0.5, whereas a start at 0 would still
  // be far below it.
  EXPECT_LT(camera->GetAngle(0), 0.6f) << "from 0.5, not from 0";
  EXPECT_GT(camera->GetAngle(0), 0.5f);
}

TEST_F(CameraTest, ViewSizeGivesTheDistanceFromTheFieldOfView) {
  // A distance of -1 asks for one derived from the current field of view: half the width, 480,
  // over the tangent of half the angle. The eye is then placed that far up the z axis.
  camera->SetViewSize(960.0f, 544.0f, -1.0f);
  const float distance = 480.0f / std::tan(Camera::kDefaultFieldOfView / 2.0f);
  EXPECT_NEAR(distance, camera->GetViewDistance(), 1e-2f);
  EXPECT_TRUE(camera->dirty());
  EXPECT_TRUE(Near(Vector4(0.0f, 0.0f, distance, 1.0f), camera->GetPosition(0), 1e-2f));
  camera->UpdateProjection();
  EXPECT_FALSE(camera->dirty());
}

TEST_F(CameraTest, PositiveDistanceGivesTheFieldOfView) {
  camera->SetViewSize(960.0f, 544.0f, 1000.0f);
  EXPECT_FLOAT_EQ(1000.0f, camera->GetViewDistance());
  // Half the width over the distance is 480 / 1000 = 0.48. With the vertical switch set, half the
  // height counts instead: 272 / 1000 = 0.272.
  EXPECT_NEAR(2.0f * std::atan(0.48f), camera->field_of_view(), 1e-6f);
  EXPECT_NEAR(camera->field_of_view(), camera->projection_field_of_view(), 1e-6f);
  camera->set_vertical_fov(1);
  camera->SetViewSize(960.0f, 544.0f, 1000.0f);
  EXPECT_NEAR(2.0f * std::atan(0.272f), camera->field_of_view(), 1e-6f);
}

TEST_F(CameraTest, TargetLargerThanTheViewWidensTheProjectionFieldOfView) {
  // The page's view keeps its 960 x 544 target; the view shrinks.
  camera->SetViewSize(480.0f, 272.0f, 1000.0f);
  // The projection angle must span the 960 wide target, hence 480 / 1000, while the camera's own
  // angle follows the 480 wide view, hence 240 / 1000.
  EXPECT_NEAR(2.0f * std::atan(480.0f / 1000.0f), camera->projection_field_of_view(), 1e-6f);
  EXPECT_NEAR(2.0f * std::atan(240.0f / 1000.0f), camera->field_of_view(), 1e-6f);
}

TEST_F(CameraTest, ProjectionFillsTheTargetAtTheEyeDistance) {
  camera->SetViewSize(960.0f, 544.0f, -1.0f);
  camera->UpdateProjection();
  const Matrix4& p = camera->GetProjectionMatrix();
  const float d = camera->GetViewDistance();
  // The corner of a 960 x 544 rectangle at the eye distance lands on the
  // corner of clip space.
  const Vector4 clip = p * Vector4(480.0f, 272.0f, -d, 1.0f);
  EXPECT_NEAR(1.0f, clip.x / clip.w, 1e-4f);
  EXPECT_NEAR(1.0f, clip.y / clip.w, 1e-4f);
  // The detail value uses the vertical angle, although the distance came from the horizontal one.
  // The cast drops the fraction towards zero; a quotient of 256 would give -8 * 16 = -128.
  const float fov = 2.0f * std::atan(272.0f / d);
  EXPECT_EQ(static_cast<int32_t>(-std::log2(960.0f / (2.0f * fov)) * 16.0f), camera->detail());
}

TEST_F(CameraTest, ProjectionWaitsForUsableInputs) {
  struct Case {
    const char* name;
    float width, height, distance;
  };
  const Case cases[] = {
      {"view height at the limit", 960.0f, 0.0001f, 1000.0f},
      {"distance at the limit", 960.0f, 544.0f, 0.0f},
      {"no view width", 0.0f, 544.0f, 1000.0f},
      {"negative view width", -10.0f, 544.0f, 1000.0f},
  };
  // A good projection comes first, so that each rejected input can be shown to leave the matrix
  // and detail exactly as they were.
  camera->SetViewSize(960.0f, 544.0f, 1000.0f);
  camera->UpdateProjection();
  const Matrix4 good = camera->GetProjectionMatrix();
  const int32_t detail = camera->detail();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    camera->SetViewSize(c.width, c.height, c.distance);
    // A tiny positive distance replaces the zero, so that UpdateProjection meets a distance too
    // small to use rather than one derived from the field of view.
    if (c.distance <= 0.0f) camera->SetViewSize(c.width, c.height, 0.00005f);
    camera->UpdateProjection();
    EXPECT_TRUE(camera->dirty());
    EXPECT_TRUE(Near(good, camera->GetProjectionMatrix(), 0.0f));
    EXPECT_EQ(detail, camera->detail());
  }
}

TEST_F(CameraTest, ProjectionWaitsForATargetHeight) {
  camera->SetScreenView(nullptr);
  camera->SetViewSize(960.0f, 0.0f, 1000.0f);  // without a view the target follows
  ScreenView view;
  // Only the target has no height here; the visible part keeps its 544.
  view.screenRect_ = Rect(0.0f, 0.0f, 960.0f, 0.0f);
  view.visibleRect_ = Rect(0.0f, 0.0f, 960.0f, 544.0f);
  camera->SetScreenView(&view);
  camera->UpdateProjection();
  EXPECT_TRUE(camera->dirty());
  EXPECT_TRUE(Near(Matrix4::Identity(), camera->GetProjectionMatrix(), 0.0f));
  // The camera holds a pointer to the local view, so it must be given the page's view again before
  // that local goes away.
  camera->SetScreenView(page->screen_view());
}

TEST(CameraLooseTest, WithoutAViewTheProjectionStaysAndTheCameraStaysDirty) {
  Camera camera(nullptr);
  camera.SetViewSize(960.0f, 544.0f, 1000.0f);
  camera.UpdateProjection();
  EXPECT_TRUE(camera.dirty());
  EXPECT_TRUE(Near(Matrix4::Identity(), camera.GetProjectionMatrix(), 0.0f));
  // With no view to supply a target, the target takes the view size.
  EXPECT_FLOAT_EQ(960.0f, camera.target_width());
  EXPECT_EQ(-1, camera.PrepareView(nullptr));
}

TEST_F(CameraTest, PreparedViewPutsThePagePlaneAtTheEyeDistance) {
  ASSERT_EQ(0, camera->PrepareView(page->screen_view()));
  const float d = camera->GetViewDistance();
  const Vector4 v = camera->GetViewMatrix() * Vector4(100.0f, 50.0f, 0.0f, 1.0f);
  // The eye stands at z = d and looks down negative z, so a point on the page plane keeps x and y
  // and lands at -d.
  EXPECT_TRUE(Near(Vector4(100.0f, 50.0f, -d, 1.0f), v, 1e-2f));
  const CameraClipStacks& stacks = CameraClipStacks::Get();
  // Preparing leaves exactly one entry on each stack, the full screen, for later pushes to
  // intersect with.
  ASSERT_EQ(1u, stacks.DepthA());
  ASSERT_EQ(1u, stacks.DepthB());
  EXPECT_FLOAT_EQ(960.0f, stacks.TopA()->GetWidth());
  EXPECT_FLOAT_EQ(544.0f, stacks.current().size.y);
  EXPECT_FALSE(stacks.current().empty);
}

TEST_F(CameraTest, TurnedCameraTurnsThePlaneAboutTheViewAxis) {
  camera->SetAngle(kPi / 2.0f, nullptr);
  ASSERT_EQ(0, camera->PrepareView(page->screen_view()));
  const Vector4 v = camera->GetViewMatrix() * Vector4(100.0f, 0.0f, 0.0f, 1.0f);
  EXPECT_NEAR(0.0f, v.x, 1e-3f);
  // Only the distance from the axis is checked, so either direction of turn passes.
  EXPECT_NEAR(100.0f, std::fabs(v.y), 1e-3f);
  // A rectangle turns with it: width and height swap.
  const Rect r = camera->ProjectRect(Rect(0.0f, 0.0f, 200.0f, 100.0f), false);
  // At a quarter turn the enclosing box takes its width from the old height, 100, and its height
  // from the old width, 200.
  EXPECT_NEAR(100.0f, r.GetWidth(), 1e-3f);
  EXPECT_NEAR(200.0f, r.GetHeight(), 1e-3f);
}

TEST_F(CameraTest, StillCameraLeavesRectanglesAlone) {
  ASSERT_EQ(0, camera->PrepareView(page->screen_view()));
  const Rect r(10.0f, 20.0f, 30.0f, 40.0f);
  const Rect own = camera->ProjectRect(r, false);
  const Rect environment_angle = camera->ProjectRect(r, true);
  for (const Rect* p : {&own, &environment_angle}) {
    EXPECT_FLOAT_EQ(10.0f, p->GetCenter().x);
    EXPECT_FLOAT_EQ(40.0f, p->GetHeight());
  }
}

TEST_F(CameraTest, BusyCameraRefusesToPrepare) {
  camera->delete_countdown_ = 2;
  EXPECT_EQ(-1, camera->PrepareView(page->screen_view()));
  // Set back so that the fixture's teardown finds the camera in its ordinary state.
  camera->delete_countdown_ = 0;
}

}  // namespace
}  // namespace qel::widget
