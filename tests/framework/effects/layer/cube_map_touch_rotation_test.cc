// The cube-map layer's touch rotation: the ball point, the trackball turn
// inside the ball, the twist outside it, and the frames that change nothing.
#include "framework/effects/layer/cube_map_touch_rotation.h"

#include <gtest/gtest.h>

#include <cmath>

#include "framework/effects/camera/effect_camera.h"
#include "framework/effects/layer/cube_map_layer.h"
#include "tests/framework/effects/params/bindings/binding_fake_fixture.h"

namespace qel {
namespace {

constexpr float kTol = 1e-5f;
// A viewport twice as wide as tall: the ball point of pixel (x, y) is
// ((x - 400) / 200, (200 - y) / 200).
constexpr int32_t kViewport[4] = {0, 0, 800, 400};

PointerRecord Touch(int32_t x, int32_t y, bool down, bool pressed, int32_t w = 800,
                    int32_t h = 400) {
  PointerRecord r{};
  r.buttons[0].down = down ? 1 : 0;
  r.buttons[0].pressed = pressed ? 1 : 0;
  r.pointer0.currentX = x;
  r.pointer0.currentY = y;
  r.viewportWidth = w;
  r.viewportHeight = h;
  return r;
}

void ExpectNear(const Vector4& want, const Vector4& got, float tol = kTol) {
  EXPECT_NEAR(want.x, got.x, tol);
  EXPECT_NEAR(want.y, got.y, tol);
  EXPECT_NEAR(want.z, got.z, tol);
}

TEST(CubeMapTouchRotationTest, BallPointsAndMisses) {
  struct Case {
    const char* name;
    float x, y, aspect;
    bool hit;
    Vector4 point;
  };
  const Case kCases[] = {
      {"centre", 0, 0, 1.7647059f, true, Vector4(0, 0, 1, 0)},
      {"right edge of a wide viewport", 1, 0, 1.7647059f, false, Vector4(1.7647059f, 0, 0, 0)},
      {"left edge of a wide viewport", -1, 0, 1.7647059f, false, Vector4(-1.7647059f, 0, 0, 0)},
      {"top edge touches", 0, 1, 2.0f, true, Vector4(0, 1, 0, 0)},
      {"halfway right", 0.25f, 0, 2.0f, true, Vector4(0.5f, 0, std::sqrt(0.75f), 0)},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Vector4 point;
    EXPECT_EQ(c.hit, CubeMapTouchRotation::BallPoint(c.x, c.y, c.aspect, &point));
    ExpectNear(c.point, point);
  }
}

TEST(CubeMapTouchRotationTest, QuarterRadiusRightTakesTheFrontPointUnderTheFinger) {
  CubeMapTouchRotation touch;
  Matrix4 m = Matrix4::Identity();
  touch.Step(Touch(400, 200, true, true), kViewport, &m);
  EXPECT_TRUE(touch.PressHit());
  EXPECT_TRUE(m == Matrix4::Identity()) << "the press frame turns nothing";
  touch.Step(Touch(450, 200, true, false), kViewport, &m);
  ExpectNear(Vector4(0.25f, 0, std::sqrt(0.9375f), 0), m.Transform(Vector4(0, 0, 1, 0)));
  // asin(0.25) about +y: +y stays.
  ExpectNear(Vector4(0, 1, 0, 0), m.Transform(Vector4(0, 1, 0, 0)));
  EXPECT_NEAR(std::cos(std::asin(0.25f)), m.At(0, 0), kTol);

  // Measured from the press, not added up: half way back is half the turn.
  touch.Step(Touch(425, 200, true, false), kViewport, &m);
  ExpectNear(Vector4(0.125f, 0, std::sqrt(1.0f - 0.015625f), 0), m.Transform(Vector4(0, 0, 1, 0)));
  // Released: nothing changes, whatever the finger did.
  touch.Step(Touch(450, 200, true, false), kViewport, &m);
  const Matrix4 released = m;
  touch.Step(Touch(700, 100, false, false), kViewport, &m);
  EXPECT_TRUE(m == released);
}

TEST(CubeMapTouchRotationTest, OutsideTheBallTheFingerTwistsAboutZ) {
  struct Case {
    const char* name;
    int32_t to_x, to_y;
    Vector4 x_image;  // where +x goes
  };
  // Pressed at ball point (1.2, 0), outside the ball.
  const Case kCases[] = {
      {"a quarter turn counter-clockwise", 400, 20, Vector4(0, 1, 0, 0)},
      {"a quarter turn clockwise", 400, 380, Vector4(0, -1, 0, 0)},
      {"a radial move", 720, 200, Vector4(1, 0, 0, 0)},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    CubeMapTouchRotation touch;
    Matrix4 m = Matrix4::Identity();
    touch.Step(Touch(640, 200, true, true), kViewport, &m);
    EXPECT_FALSE(touch.PressHit());
    touch.Step(Touch(c.to_x, c.to_y, true, false), kViewport, &m);
    ExpectNear(c.x_image, m.Transform(Vector4(1, 0, 0, 0)));
    ExpectNear(Vector4(0, 0, 1, 0), m.Transform(Vector4(0, 0, 1, 0)));
  }
}

TEST(CubeMapTouchRotationTest, ATrackballLeavingTheBallRunsOnItsRim) {
  CubeMapTouchRotation touch;
  Matrix4 m = Matrix4::Identity();
  touch.Step(Touch(400, 200, true, true), kViewport, &m);
  // Ball point (1.5, 0, 0): normalised onto the rim at +x.
  touch.Step(Touch(700, 200, true, false), kViewport, &m);
  ExpectNear(Vector4(1, 0, 0, 0), m.Transform(Vector4(0, 0, 1, 0)));
}

TEST(CubeMapTouchRotationTest, FramesThatChangeNothing) {
  struct Case {
    const char* name;
    PointerRecord press, move;
    int32_t viewport[4];
  };
  const Case kCases[] = {
      {"no move", Touch(400, 200, true, true), Touch(400, 200, true, false), {0, 0, 800, 400}},
      // Exactly opposite rim points: no axis for a half turn.
      {"a half turn", Touch(200, 200, true, true), Touch(600, 200, true, false), {0, 0, 800, 400}},
      {"a touch block without width", Touch(400, 200, true, true, 0, 400),
       Touch(450, 200, true, false, 0, 400), {0, 0, 800, 400}},
      {"a touch block without height", Touch(400, 200, true, true, 800, 0),
       Touch(450, 200, true, false, 800, 0), {0, 0, 800, 400}},
      {"a viewport without height", Touch(400, 200, true, true), Touch(450, 200, true, false),
       {0, 10, 800, 10}},
      {"a viewport without width", Touch(400, 200, true, true), Touch(450, 200, true, false),
       {5, 0, 5, 400}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    CubeMapTouchRotation touch;
    Matrix4 m = Matrix4::Identity();
    touch.Step(c.press, c.viewport, &m);
    touch.Step(c.move, c.viewport, &m);
    EXPECT_TRUE(m == Matrix4::Identity());
    EXPECT_FALSE(std::isnan(m.At(0, 0)));
  }
}

TEST(CubeMapTouchRotationTest, SmallStepsCatchUpSinceTheTurnIsFromThePress) {
  CubeMapTouchRotation touch;
  Matrix4 m = Matrix4::Identity();
  // A 4000 x 2000 viewport: one pixel is 1/1000 of the ball's radius.
  const int32_t wide[4] = {0, 0, 4000, 2000};
  touch.Step(Touch(2000, 1000, true, true, 4000, 2000), wide, &m);
  touch.Step(Touch(2001, 1000, true, false, 4000, 2000), wide, &m);
  EXPECT_TRUE(m == Matrix4::Identity()) << "0.001 rad is not above the threshold";
  touch.Step(Touch(2004, 1000, true, false, 4000, 2000), wide, &m);
  EXPECT_NEAR(0.004f, m.Transform(Vector4(0, 0, 1, 0)).x, 1e-5);
}

TEST(CubeMapTouchRotationTest, OrientationIsReorthonormalisedKeepingItsFourthColumn) {
  CubeMapTouchRotation touch;
  // A press orientation with a stretched first column and a translation.
  Matrix4 m = Matrix4::FromColumns(Vector4(1.02f, 0, 0, 0), Vector4(0, 1, 0, 0),
                                   Vector4(0, 0, 1, 0), Vector4(5, 6, 7, 1));
  touch.Step(Touch(400, 200, true, true), kViewport, &m);
  touch.Step(Touch(450, 200, true, false), kViewport, &m);
  for (int c = 0; c < 3; ++c) {
    const Vector4 col = m.Column(c);
    EXPECT_NEAR(1.0f, std::sqrt(col.x * col.x + col.y * col.y + col.z * col.z), kTol) << c;
  }
  // The turn applied to (5, 6, 7, 1): about y by asin(0.25).
  const float s = 0.25f, k = std::sqrt(0.9375f);
  ExpectNear(Vector4(5 * k + 7 * s, 6, 7 * k - 5 * s, 0), m.Column(3), 1e-4f);
  EXPECT_EQ(1.0f, m.Column(3).w);
}

class CubeMapLayerTouchTest : public test::BindingFakeFixture {};

TEST_F(CubeMapLayerTouchTest, UpdateTurnsTheLayerOverTheContextViewport) {
  const int32_t viewport[4] = {0, 0, 800, 400};
  context_->SetViewport(viewport);
  CubeMapLayer layer(false);
  PointerRecord* record = InputSnapshot::GetTouchPointer();
  const PointerRecord saved = *record;
  *record = Touch(400, 200, true, true);
  layer.Update();
  ASSERT_TRUE(layer.Loaded());
  const Matrix4 pressed = layer.GetTransform();
  EXPECT_TRUE(pressed == CubeMapLayer::InitialOrientation());
  *record = Touch(450, 200, true, false);
  layer.Update();
  const Vector4 want = pressed.Transform(Vector4(0, 0, 1, 0));
  const Vector4 got = layer.GetTransform().Transform(Vector4(0, 0, 1, 0));
  // The turn is applied after the press orientation: the image of the
  // press image is what moves under the finger.
  const Vector4 turned = Matrix4::Multiply(layer.GetTransform(), Matrix4::Inverse(pressed))
                             .Transform(Vector4(0, 0, 1, 0));
  ExpectNear(Vector4(0.25f, 0, std::sqrt(0.9375f), 0), turned, 1e-4f);
  EXPECT_FALSE(want == got);
  *record = saved;
}

}  // namespace
}  // namespace qel
