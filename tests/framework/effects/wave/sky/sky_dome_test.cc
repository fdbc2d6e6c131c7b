// The sky dome on the recording GPU device: its grid, the sixteen values a
// draw writes, the state it sets and the Model stack it leaves as it was.
#include "framework/effects/wave/sky/sky_dome.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "framework/effects/camera/effect_camera.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/runtime/maths/refined_reciprocal.h"
#include "tests/framework/effects/params/bindings/binding_fake_fixture.h"

namespace qel {
namespace {

// Uniform names that SetUp registers with the recording device; Sent later reads the values of a
// draw back by them.
const char* const kParams[] = {"VP",           "M",          "WorldScaleHack",  "HorizonAngle",
                               "EyePos",       "SunPos",     "WaveFogColor",    "SunColor",
                               "SunPower",     "SunControl", "ZenithColor",     "HorizonColor",
                               "ColorBlendRange", "DistortionScale", "WaveModelMatrix"};

// Fixture with a wide camera, a set of sky values and readers for what a draw sent to the device.
class SkyDomeTest : public test::BindingFakeFixture {
 protected:
  void SetUp() override {
    BindingFakeFixture::SetUp();
    for (const char* name : kParams) gpu_.AddParameter(name, -1);
    gpu_.AddParameter("WaveNorTex", 15);
    camera_ = SharedForTest<EffectCamera>(EffectCamera::kWide);
  }
  void TearDown() override {
    // The camera was made after the base fixture was set up, so it is let go before the base is
    // torn down.
    camera_ = nullptr;
    BindingFakeFixture::TearDown();
  }
  std::vector<float> Sent(const char* name) const { return gpu_.LastUniformSent(name); }
  size_t Draws() const { return gpu_.CallsNamed("tovRvxDraw").size(); }

  SharedRef<EffectCamera> camera_;
  SkyValues sky_{true};
};

TEST_F(SkyDomeTest, CreateBuildsTheGridOfTheWaveRenderersSize) {
  SkyDome dome;
  EXPECT_TRUE(dome.Mesh().IsEmpty());
  EXPECT_EQ(GridMesh::kTriangleStrip, dome.Mesh().primitive);
  dome.Create(32, 64);
  EXPECT_TRUE(dome.IsCreated());
  EXPECT_EQ(4280u, dome.Mesh().indexCount);
  EXPECT_EQ(GridMesh::kIndices16, dome.Mesh().indices.GetIndexFormat());
  // 32 x 64 vertices of two floats each: 2048 * 8 = 16384 bytes.
  EXPECT_EQ(16384u, dome.Mesh().vertexData->Size());
  const auto* v = static_cast<const float*>(dome.Mesh().VertexData());
  EXPECT_EQ(0.0f, v[0]);
  // Vertices run along the 32 columns first, so vertex 32 opens row 1, and + 1 picks its second
  // coordinate.
  EXPECT_EQ(0.015873015f, v[32 * 2 + 1]) << "row 1 at the refined 1/63";
  EXPECT_EQ(1.0f, v[2047 * 2]);
  // The last row is 63 times the refined 1/63, which ends one float step below 1. Plain division
  // would give 1 and fail this check.
  EXPECT_EQ(0.99999994f, v[2047 * 2 + 1]);
}

TEST_F(SkyDomeTest, NothingIsDrawnBeforeCreateOrWithoutACamera) {
  SkyDome dome;
  dome.SetCamera(camera_);
  gpu_.ClearCalls();
  dome.Draw(SkyDrawParams(), sky_);
  EXPECT_EQ(0u, Draws()) << "before Create";
  SkyDome no_camera;
  no_camera.Create(32, 64);
  gpu_.ClearCalls();
  no_camera.Draw(SkyDrawParams(), sky_);
  EXPECT_EQ(0u, Draws()) << "without a camera";
  // The whole log is empty, not just free of draws, so the camera is looked for before any state
  // is set.
  EXPECT_TRUE(gpu_.Calls().empty());
}

TEST_F(SkyDomeTest, ADrawWritesItsValuesAndOneStrip) {
  SkyDome dome;
  dome.Create(32, 64);
  dome.SetCamera(camera_);
  // Theta is 0 while phi is not, so a sun that still depended on phi would leave the vertical.
  sky_.theta_phi.SetClamped(Vector2(0.0f, 1.0f));
  sky_.pos_distortion_scale.SetClamped(0.2f);
  sky_.grad_distortion_scale.SetClamped(0.2f);
  sky_.horizon_distortion_scale.SetClamped(0.2f);
  SkyDrawParams params;
  params.camera_scale = 500.0f;
  params.fog_color = Vector4(0.1f, 0.2f, 0.3f, 0.0f);
  params.distortion_factor = 0.22f;
  params.wave_model_matrix = Matrix4::FromScale(Vector4(2, 3, 4, 1));
  QglContext* c = context_;
  // Depth and top matrix are noted before the draw, because the dome pushes a copy of the Model
  // matrix for its own transform and has to pop it again.
  const uint32_t depth = c->Model().GetDepth();
  const Matrix4 top = c->Model().Top().matrix;
  gpu_.ClearCalls();
  dome.Draw(params, sky_);

  EXPECT_EQ(depth, c->Model().GetDepth());
  EXPECT_EQ(top, c->Model().Top().matrix) << "the dome transform went with the pushed copy";
  const auto draws = gpu_.CallsNamed("tovRvxDraw");
  ASSERT_EQ(1u, draws.size());
  EXPECT_EQ(GridMesh::kTriangleStrip, draws[0].args[0]);
  EXPECT_EQ(4280u, draws[0].args[3]);

  EXPECT_EQ(std::vector<float>{500.0f}, Sent("WorldScaleHack"));
  // The dome: scaled (radius x xscale, radius, radius), moved to the camera.
  const std::vector<float> m = Sent("M");
  ASSERT_EQ(16u, m.size());
  // The matrix is sent column by column: the scale is at 0, 5 and 10 and the translation at 12 to
  // 14. The x scale is the radius 8.36 times 0.6.
  EXPECT_FLOAT_EQ(8.36f * 0.6f, m[0]);
  EXPECT_FLOAT_EQ(8.36f, m[5]);
  EXPECT_FLOAT_EQ(8.36f, m[10]);
  // The eye position is multiplied by the refined reciprocal of camera_scale. The test has to use
  // the same function, because the translation is compared exactly and 1 / 500 by plain division
  // is a slightly different float.
  const float r = RefinedReciprocal(500.0f);
  const Vector4 eye = camera_->Matrices()[0].Column(3);
  EXPECT_EQ(eye.z * r, m[14]);
  EXPECT_EQ(1.0f, m[15]);
  const std::vector<float> sun = Sent("SunPos");
  ASSERT_EQ(3u, sun.size());
  EXPECT_NEAR(0.0f, sun[0], 1e-5);
  EXPECT_FLOAT_EQ(120.0f, sun[1]) << "theta 0 puts the sun overhead whatever phi";
  EXPECT_NEAR(0.0f, sun[2], 1e-5);
  const std::vector<float> distortion = Sent("DistortionScale");
  ASSERT_EQ(3u, distortion.size());
  // The first value is distortion_factor times a scale, 0.22 * 0.2. The other two are ten times
  // their scales of 0.2.
  EXPECT_FLOAT_EQ(0.044f, distortion[0]);
  EXPECT_FLOAT_EQ(2.0f, distortion[1]);
  EXPECT_FLOAT_EQ(2.0f, distortion[2]);
  // The second value is the end of the range, the start plus its width, and not the width itself.
  EXPECT_EQ((std::vector<float>{0.4886922f, 0.4886922f + 0.13962634f}), Sent("ColorBlendRange"));
  EXPECT_FLOAT_EQ(0.62831855f, Sent("ColorBlendRange")[1]);
  EXPECT_EQ((std::vector<float>{0.1f, 0.2f, 0.3f, 0.0f}), Sent("WaveFogColor"));
  EXPECT_EQ((std::vector<float>{0.12217305f, 0.6981317f, 0.0f, 0.17453292f}),
            Sent("HorizonAngle"));
  // Element 5 is the y scale of the matrix given in the parameters, so that matrix reaches the
  // shader apart from the dome's own.
  EXPECT_EQ(3.0f, Sent("WaveModelMatrix")[5]);
  EXPECT_TRUE(gpu_.CallsNamed("tovRvxSetTextureA").empty()) << "no texture, nothing bound";
  EXPECT_TRUE(c->IsEnabled(0)) << "blending stays on";
  EXPECT_FALSE(c->IsEnabled(3)) << "depth testing stays off";
}

TEST_F(SkyDomeTest, TheSunAtAQuarterTurnLiesAlongZ) {
  SkyDome dome;
  dome.Create(32, 64);
  dome.SetCamera(camera_);
  // A theta of half pi brings the sun down to the horizon, and a phi of 0 then points it along
  // positive z at the full distance of 120.
  sky_.theta_phi.SetClamped(Vector2(1.5707964f, 0.0f));
  dome.Draw(SkyDrawParams(), sky_);
  const std::vector<float> sun = Sent("SunPos");
  ASSERT_EQ(3u, sun.size());
  EXPECT_NEAR(0.0f, sun[0], 1e-5);
  EXPECT_NEAR(0.0f, sun[1], 1e-4);
  EXPECT_FLOAT_EQ(120.0f, sun[2]);
}

TEST_F(SkyDomeTest, TheWireframeDrawsTheGridsEdgesAsLines) {
  SkyDome dome;
  dome.Create(32, 64);
  dome.SetCamera(camera_);
  dome.wireframe = 1;
  SkyDrawParams params;
  // With a texture present the draw has to bind it; the earlier draw had none and made no bind
  // call.
  params.wave_texture.texture = Texture();
  gpu_.ClearCalls();
  dome.Draw(params, sky_);
  const auto draws = gpu_.CallsNamed("tovRvxDraw");
  ASSERT_EQ(1u, draws.size());
  EXPECT_EQ(GridMesh::kLineList, draws[0].args[0]);
  // Each of the 64 rows has 31 edges and each of the 32 columns has 63, which makes 4000 lines of
  // two indices. Diagonals of the triangles are not drawn.
  EXPECT_EQ(2u * (64 * 31 + 32 * 63), draws[0].args[3]);
  EXPECT_FALSE(gpu_.CallsNamed("tovRvxSetTextureA").empty()) << "the wave texture is bound";
}

TEST(RefinedReciprocalTest, TheDomesTranslationFigure) {
  const float r = RefinedReciprocal(500.0f);
  // The refined value falls just below the float nearest to 0.002, so multiplying back gives a
  // little less than 2 and 1. Replacing it by a division would shift the dome's translation in the
  // last bit.
  EXPECT_EQ(0.0019999999f, r);
  EXPECT_EQ(1.9999999f, 1000.0f * r);
  EXPECT_EQ(0.99999994f, 500.0f * r);
}

}  // namespace
}  // namespace qel
