/*
 * Checks the camera's arithmetic in layers, on values that can be worked out by hand: a placement,
 * the look-at that writes it, the set-ups chosen by a flag, the screen rays, and the camera's use
 * of the context's matrix stacks. LookAt writes into a shared ViewTransform, and EffectCamera
 * combines that view with a frustum whose aspect is set by hand or taken from the viewport. The
 * stack tests run on the fixture's context_ and compare depths with those found at the start, so
 * they do not depend on the stacks being empty.
 */
#include "framework/effects/camera/effect_camera.h"

#include <gtest/gtest.h>

#include <cmath>

#include "framework/effects/camera/look_at_view.h"
#include "framework/graphics/arl/rvx/qgl_context.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "tests/framework/effects/params/bindings/binding_fake_fixture.h"

namespace qel {
namespace {

constexpr float kTol = 1e-4f;

// A tolerance of 0.0f turns this into an exact comparison, which the tests use where a value is
// stored and not calculated.
void ExpectVector(const Vector4& v, float x, float y, float z, float w, float tol = kTol) {
  EXPECT_NEAR(v.x, x, tol);
  EXPECT_NEAR(v.y, y, tol);
  EXPECT_NEAR(v.z, z, tol);
  EXPECT_NEAR(v.w, w, tol);
}

TEST(ViewTransformTest, NewTransformIsTheIdentityPlacement) {
  const ViewTransform t;
  ExpectVector(t.position, 0, 0, 0, 1, 0.0f);
  EXPECT_EQ(t.orientation.w, 1.0f);
  EXPECT_TRUE(t.matrix == Matrix4::Identity());
  EXPECT_TRUE(t.inverse_matrix == Matrix4::Identity());
}

TEST(LookAtViewTest, AimsTheSharedTransform) {
  LookAtView view;
  view.transform = SharedForTest<ViewTransform>();
  // The eye comes in with w 0 and the target with w 3; both must be stored as points, with w 1.
  view.LookAt(Vector4(0, 0, 5, 0), Vector4(0, 0, 0, 3), Vector4(0, 1, 0, 0));
  const ViewTransform& t = *view.transform;
  ExpectVector(t.matrix.Column(0), 1, 0, 0, 0);
  ExpectVector(t.matrix.Column(1), 0, 1, 0, 0);
  ExpectVector(t.matrix.Column(2), 0, 0, 1, 0);
  ExpectVector(t.matrix.Column(3), 0, 0, 5, 1);
  ExpectVector(t.position, 0, 0, 5, 1);
  // A quaternion and its negative are the same rotation, so the sign of w is left open.
  EXPECT_NEAR(std::fabs(t.orientation.w), 1.0f, kTol);
  ExpectVector(t.inverse_matrix.Column(3), 0, 0, -5, 1);
  ExpectVector(view.target, 0, 0, 0, 1, 0.0f);
  EXPECT_EQ(view.mode, 1u);
  EXPECT_EQ(view.up_is_y, 1);
}

TEST(LookAtViewTest, UpIsYOnlyForExactlyPlusY) {
  struct Case {
    Vector4 up;
    uint8_t up_is_y;
  };
  // The w of the up vector plays no part, as the 7 shows. (0, 2, 0) points the same way as +y but
  // still gives 0, because the components are compared and not the direction.
  const Case cases[] = {{Vector4(0, 1, 0, 7), 1}, {Vector4(0, 2, 0, 0), 0}, {Vector4(0, 0, 1, 0), 0}};
  for (const Case& c : cases) {
    LookAtView view;
    view.transform = SharedForTest<ViewTransform>();
    view.LookAt(Vector4(0, 0, 5, 9), Vector4(0, 0, 0, 0), c.up);
    EXPECT_EQ(view.up_is_y, c.up_is_y);
    ExpectVector(view.transform->position, 0, 0, 5, 1);
  }
}

TEST(LookAtViewTest, WithoutTransformChangesNothing) {
  LookAtView view;
  view.LookAt(Vector4(0, 0, 5, 1), Vector4(1, 2, 3, 1), Vector4(0, 1, 0, 0));
  EXPECT_EQ(view.mode, 0u);
  EXPECT_EQ(view.up_is_y, 0);
  // Even w stays 0 here, while a look-at that ran would have set it to 1.
  ExpectVector(view.target, 0, 0, 0, 0, 0.0f);
}

TEST(EffectCameraTest, SetUpsOfTheFlags) {
  struct Case {
    uint32_t flags;
    float scale, near_plane, far_plane, fov;
    uint32_t axis;
    float eye_z;
    uint8_t up_is_y;
  };
  // Half of the 0.802851 field of view is 0.401426, so this is the distance from which a
  // half-width of 480 exactly fills half the view.
  const float wide_eye = 480.0f / std::tan(0.401426f);
  // Flags 0 and 1 give the same frustum and eye and differ in the up vector; flag 2 changes the
  // scale, the planes, the angle and the axis it is measured on.
  const Case cases[] = {
      {2, 500.0f, 100.0f, 10000.0f, 0.802851f, 0, wide_eye, 1},
      {0, 1.0f, 0.1f, 1000.0f, 0.767945f, 1, 2.0f, 1},
      {1, 1.0f, 0.1f, 1000.0f, 0.767945f, 1, 2.0f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    const EffectCamera camera(c.flags);
    EXPECT_EQ(camera.Scale(), c.scale);
    EXPECT_EQ(camera.Frustum().near_plane, c.near_plane);
    EXPECT_EQ(camera.Frustum().far_plane, c.far_plane);
    EXPECT_FLOAT_EQ(camera.Frustum().field_of_view, c.fov);
    EXPECT_EQ(camera.Frustum().fov_axis, c.axis);
    EXPECT_EQ(camera.Rig().view.up_is_y, c.up_is_y);
    // The look-at forces the eye's w to 1.
    ExpectVector(camera.EyePosition(), 0, 0, c.eye_z, 1, 1e-3f);
    EXPECT_TRUE(*camera.Matrices() == camera.World());
    // The step grows with the scale: 5 at a scale of 500, 0.01 at a scale of 1.
    EXPECT_FLOAT_EQ(camera.Rig().step.x, 0.01f * c.scale);
  }
  EXPECT_NEAR(wide_eye, 1130.8083f, 1e-2f);
}

TEST(EffectCameraTest, SetAspectFollowsTheAxis) {
  const float aspect = 960.0f / 544.0f;
  EffectCamera wide(2);
  wide.SetAspect(aspect);
  // With axis 0 the angle spans the width, so the aspect divides: right is about 42.45 and top
  // 42.45 / 1.7647 = 24.05. With axis 1, below, it spans the height and the aspect multiplies.
  EXPECT_NEAR(wide.Frustum().right, 100.0f * std::tan(0.401426f), 1e-4f);
  EXPECT_NEAR(wide.Frustum().top, 100.0f * std::tan(0.401426f) / aspect, 1e-4f);
  EXPECT_EQ(wide.Frustum().aspect, aspect);
  EffectCamera plain(0);
  plain.SetAspect(aspect);
  EXPECT_NEAR(plain.Frustum().top, 0.1f * std::tan(0.383972f), 1e-6f);
  EXPECT_NEAR(plain.Frustum().right, 0.1f * std::tan(0.383972f) * aspect, 1e-6f);
  // Built from the camera's own right and top, so that the matrices can be compared exactly,
  // without a rounding difference from a second calculation.
  const Matrix4 expected = Matrix4::Frustum(-plain.Frustum().right, plain.Frustum().right,
                                            -plain.Frustum().top, plain.Frustum().top, 0.1f,
                                            1000.0f);
  EXPECT_TRUE(plain.Projection() == expected);
}

TEST(EffectCameraTest, ViewProjectionAppliesTheViewFirst) {
  EffectCamera camera(2);
  camera.SetAspect(960.0f / 544.0f);
  const Vector4 origin = camera.ViewProjection().Transform(Vector4(0, 0, 0, 1));
  // The origin lies on the view axis: the centre of the screen.
  EXPECT_NEAR(origin.x / origin.w, 0.0f, 1e-5f);
  EXPECT_NEAR(origin.y / origin.w, 0.0f, 1e-5f);
  // The right edge of the 960-wide plane lands on the right edge.
  const Vector4 edge = camera.ViewProjection().Transform(Vector4(480, 0, 0, 1));
  // The eye is 1130.81 away, and 480 / 1130.81 is the tangent of the half angle, so x / w comes
  // out as 1.
  EXPECT_NEAR(edge.x / edge.w, 1.0f, 1e-3f);
}

TEST(EffectCameraTest, ScreenRays) {
  EffectCamera camera(2);
  camera.SetAspect(2.0f);
  PickRay centre;
  // Old hit values are put in first to show that ScreenRay clears a ray that is used again.
  centre.hit = 1;
  centre.hit_id = 5;
  camera.ScreenRay(&centre, 0.0f, 0.0f);
  ExpectVector(centre.direction, 0, 0, -1, 0);
  // The ray starts on the near plane and not at the eye: 1130.81 - 100 = 1030.81.
  EXPECT_NEAR(centre.origin.z, camera.EyePosition().z - 100.0f, 1e-2f);
  EXPECT_EQ(centre.hit, 0);
  EXPECT_EQ(centre.hit_id, -1);
  EXPECT_EQ(centre.hit_distance, 0.0f);
  PickRay right;
  camera.ScreenRay(&right, 1.0f, 0.0f);
  // Through the right edge of the near plane.
  EXPECT_NEAR(right.origin.x, camera.Frustum().right, 1e-3f);
  EXPECT_NEAR(right.origin.y, 0.0f, 1e-3f);
  EXPECT_GT(right.direction.x, 0.0f);
  PickRay top;
  // Screen coordinates run from -1 to 1 with y upwards, so y = 1 is the top edge.
  camera.ScreenRay(&top, 0.0f, 1.0f);
  EXPECT_NEAR(top.origin.y, camera.Frustum().top, 1e-3f);
}

TEST(PickRayTest, KeepsTheNearestHit) {
  PickRay ray;
  ray.origin = Vector4(0, 0, 10, 1);
  ray.direction = Vector4(0, 0, -1, 0);
  // A distance of 0 is refused even as the first offer. After that 4 is taken, 6 is farther and
  // refused, and 2 replaces 4, which puts the hit point at z = 10 - 2 = 8.
  EXPECT_FALSE(ray.OfferHit(0.0f, 1));
  EXPECT_TRUE(ray.OfferHit(4.0f, 2));
  EXPECT_FALSE(ray.OfferHit(6.0f, 3));
  EXPECT_TRUE(ray.OfferHit(2.0f, 4));
  EXPECT_EQ(ray.hit_id, 4);
  ExpectVector(ray.hit_point, 0, 0, 8, 1, 0.0f);
}

class EffectCameraStackTest : public test::BindingFakeFixture {};

TEST_F(EffectCameraStackTest, PushLoadsAndPopRestores) {
  const int32_t viewport[4] = {0, 0, 960, 544};
  context_->SetViewport(viewport);
  EffectCamera camera(2);
  const uint32_t base[3] = {context_->Projection().GetDepth(), context_->View().GetDepth(),
                            context_->Model().GetDepth()};
  ASSERT_TRUE(camera.Push());
  EXPECT_EQ(context_->Projection().GetDepth(), base[0] + 1);
  EXPECT_EQ(context_->View().GetDepth(), base[1] + 1);
  EXPECT_EQ(context_->Model().GetDepth(), base[2] + 1);
  // No aspect was set on this camera; Push took it from the viewport.
  EXPECT_FLOAT_EQ(camera.Frustum().aspect, 960.0f / 544.0f);
  EXPECT_TRUE(context_->Projection().Top().matrix == camera.Projection());
  EXPECT_EQ(context_->Projection().Top().inverse_identity, 0);
  EXPECT_TRUE(context_->View().Top().matrix == camera.View());
  EXPECT_EQ(context_->View().Top().identity, 0) << "its cached inverse no longer holds";
  EXPECT_EQ(context_->View().Top().inverse_identity, 1) << "the rigid flag is kept";
  EXPECT_TRUE(context_->Model().Top().matrix == Matrix4::Identity());
  EXPECT_EQ(context_->Model().Top().inverse_identity, 1);
  // The index counts from zero, so the new top has the depth that was there before the push.
  EXPECT_EQ(context_->Model().Top().index, base[2]);
  camera.Pop();
  EXPECT_EQ(context_->Projection().GetDepth(), base[0]);
  EXPECT_EQ(context_->View().GetDepth(), base[1]);
  EXPECT_EQ(context_->Model().GetDepth(), base[2]);
}

// A refused Push changes nothing and is not popped; its caller draws
// nothing through the camera. A refusal used to be counted and paired with
// the next Pop, so a caller that skipped its drawing (and its Pop) made the
// Pop of a later, taken Push pop nothing: the stacks then stayed one
// deeper for good.
TEST_F(EffectCameraStackTest, ARefusedPushChangesNothingAndIsNotPopped) {
  EffectCamera camera(2);
  MatrixStack& projection = context_->Projection();
  MatrixStack& model = context_->Model();
  const uint32_t base = projection.GetDepth();
  const uint32_t model_base = model.GetDepth();
  // Pop without a Push touches nothing.
  camera.Pop();
  EXPECT_EQ(projection.GetDepth(), base);
  // Ends at the first refusal, which comes when the projection stack is full; the number of taken
  // pushes is needed to unwind later.
  uint32_t pushed = 0;
  while (camera.Push()) ++pushed;
  EXPECT_EQ(projection.GetDepth(), projection.GetCapacity());
  EXPECT_EQ(pushed, projection.GetCapacity() - base);
  const Matrix4 top = projection.Top().matrix;
  EXPECT_FALSE(camera.Push());
  EXPECT_EQ(projection.GetDepth(), projection.GetCapacity());
  EXPECT_EQ(model.GetDepth(), model_base + pushed);
  EXPECT_TRUE(projection.Top().matrix == top);
  // One taken push less, then a push and its pop: the pop pops.
  camera.Pop();
  ASSERT_TRUE(camera.Push());
  camera.Pop();
  EXPECT_EQ(projection.GetDepth(), projection.GetCapacity() - 1);
  // Starts at 1 because one of the pushes has already been undone: pushed - 1 + 1 - 1 are still
  // held.
  for (uint32_t i = 1; i < pushed; ++i) camera.Pop();
  EXPECT_EQ(projection.GetDepth(), base);
  EXPECT_EQ(model.GetDepth(), model_base);
}

TEST_F(EffectCameraStackTest, ZeroHeightViewportKeepsTheAspect) {
  EffectCamera camera(2);
  camera.SetAspect(1.5f);
  // The four values are edges and not a size: the height is 10 - 10 = 0, and 960 / 0 would give no
  // usable aspect. The later viewport gives 100 / 200 = 0.5.
  const int32_t flat[4] = {0, 10, 960, 10};
  context_->SetViewport(flat);
  camera.UpdateFrame();
  EXPECT_EQ(camera.Frustum().aspect, 1.5f);
  const int32_t tall[4] = {0, 0, 100, 200};
  context_->SetViewport(tall);
  camera.UpdateFrame();
  EXPECT_EQ(camera.Frustum().aspect, 0.5f);
}

}  // namespace
}  // namespace qel
