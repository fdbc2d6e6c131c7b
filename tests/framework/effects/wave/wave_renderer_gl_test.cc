// The wave renderer drawing for real on the GPU stand-in (llvmpipe): a flat
// sea's positions and colour, the sky dome's zenith and horizon, and frames
// that move yet come out the same on every run.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "framework/effects/wave/wave_renderer.h"
#include "framework/runtime/time/frame_counter.h"
#include "platform/gpu/gpu_testing.h"
#include "tests/framework/effects/wave/wave_renderer_start.h"
#include "tests/framework/graphics/gl_frame_fixture.h"
#include "tools/image_writer/library_writers.h"

namespace qel {
namespace {

using test::Near;
using test::Rgba;

constexpr int16_t kW = 96;
constexpr int16_t kH = 96;

class WaveRendererGlTest : public test::GlFrameTest {
 protected:
  static void SetUpTestSuite() { test::StartGlContext(); }
  static void TearDownTestSuite() { test::StopGlContext(); }
  void SetUp() override {
    GlFrameTest::SetUp();
    FrameCounter::Reset();
  }
  void TearDown() override {
    context_->SetCullMode(0);
    start_.Stop();
    GlFrameTest::TearDown();
  }
  WaveRenderer& R() { return *start_.renderer; }

  // One frame: the next counter value, the renderer's update, its draw into
  // a fresh target; the pixels read back.
  std::vector<uint32_t> Frame(const char* name) {
    FrameCounter::Increment();
    R().Update();
    Surface* target = Target(kW, kH);
    R().Draw();
    return Pixels(target, name);
  }

  // A sea of no waves and no rise, lit by its ambient light alone.
  void FlatSea() {
    WaveInstanceValues& v = R().InstanceLive();
    v.distortion_scale.SetClamped(0.0f);
    v.cross_section.SetClamped(Vector4(0, 0, 0, 0));
    v.cross_section_flat.SetClamped(Vector4(0, 0, 0, 0));
    v.center_color.SetClamped(Vector4(1, 1, 1, 0));
    v.edge_color.SetClamped(Vector4(1, 1, 1, 0));
    MaterialValues& m = R().Material();
    m.color.SetClamped(Vector4(0.8f, 0.6f, 0.4f, 1));
    m.diffuse_coeff.SetClamped(0.0f);
    m.specular_coeff.SetClamped(0.0f);
    m.fresnel_front.SetClamped(0.0f);
    m.fresnel_control.SetClamped(0.0f);
    R().PointLight().ambient_color.SetClamped(Vector4(0.5f, 0.5f, 0.5f, 0));
    for (FogValues* fog : {&R().SunlitFog(), &R().LookdownFog()}) {
      fog->density.SetClamped(Vector4(0, 0, 0, 0));
      fog->color.SetClamped(Vector4(0.1f, 0.2f, 0.3f, 0));
    }
  }

  test::WaveRendererStart start_;
};

TEST_F(WaveRendererGlTest, AFlatSeaHasOneHeightAndOneColour) {
  start_.Start();
  FlatSea();
  R().SetSkyDomeEnabled(0);
  const std::vector<uint32_t> pixels = Frame("wave_flat_sea");

  uint32_t w = 0;
  uint32_t h = 0;
  std::vector<float> texels;
  ASSERT_TRUE(platform::ReadTextureLevelForTesting(
      R().FirstInstance()->PositionTexture()->GetRecord(), 0, &w, &h, &texels));
  ASSERT_EQ(64u, w);
  ASSERT_EQ(64u, h);
  // The rise (red) is the same everywhere; the band spans x and y.
  float min_x = 1e9f, max_x = -1e9f;
  for (size_t i = 0; i < texels.size(); i += 4) {
    ASSERT_NEAR(texels[0], texels[i], 1e-3) << "texel " << i / 4;
    min_x = std::min(min_x, texels[i + 2]);
    max_x = std::max(max_x, texels[i + 2]);
  }
  EXPECT_GT(max_x - min_x, 1.0f);

  // Material (0.8, 0.6, 0.4) in ambient light 0.5 over the fog colour.
  const uint32_t background = Rgba(26, 51, 77, 0);
  const uint32_t sea = Rgba(102, 77, 51, 255);
  int32_t covered = 0;
  for (size_t i = 0; i < pixels.size(); ++i) {
    if (Near(background, pixels[i] & 0x00FFFFFF, 2)) continue;
    ASSERT_TRUE(Near(sea, pixels[i] | 0xFF000000u, 2)) << "pixel " << i;
    ++covered;
  }
  EXPECT_GT(covered, kW * kH / 10) << "the sea shows";
}

TEST_F(WaveRendererGlTest, TheDomeIsZenithAboveAndHorizonAtTheHorizon) {
  start_.Start();
  SkyValues& sky = R().SkyLive();
  sky.zenith_color.SetClamped(Vector4(0.1f, 0.2f, 0.9f, 0));
  sky.horizon_color.SetClamped(Vector4(0.9f, 0.6f, 0.2f, 0));
  sky.sun_control.SetClamped(0.0f);
  sky.wave_fog_alpha.SetClamped(1.0f);
  sky.horizon_angle.SetClamped(0.2f);
  sky.sky_blend_start.SetClamped(0.2f);
  sky.sky_blend_range.SetClamped(0.1f);
  for (PsetsFloat* d : {&sky.pos_distortion_scale, &sky.grad_distortion_scale,
                        &sky.horizon_distortion_scale}) {
    d->SetClamped(0.0f);
  }
  for (FogValues* fog : {&R().SunlitFog(), &R().LookdownFog()}) {
    fog->color.SetClamped(Vector4(0.9f, 0.6f, 0.2f, 0));
  }
  const std::vector<uint32_t> pixels = Frame("wave_sky_dome");
  const uint32_t zenith = Rgba(26, 51, 230, 255);
  const uint32_t horizon = Rgba(230, 153, 51, 255);
  for (int32_t y = 0; y < 6; ++y) {
    for (int32_t x = 0; x < kW; ++x) {
      ASSERT_TRUE(Near(zenith, At(pixels, kW, x, y) | 0xFF000000u, 3)) << x << "," << y;
    }
  }
  for (int32_t y = 32; y < 46; ++y) {
    for (int32_t x = 0; x < kW; ++x) {
      ASSERT_TRUE(Near(horizon, At(pixels, kW, x, y) | 0xFF000000u, 3)) << x << "," << y;
    }
  }
}

// The frame as PNG bytes.
std::vector<uint8_t> Png(const std::vector<uint32_t>& pixels) {
  qrt::tools::PngImage image;
  image.width = kW;
  image.height = kH;
  for (int32_t y = 0; y < kH; ++y) {
    std::vector<uint8_t> row(static_cast<size_t>(kW) * 4);
    std::memcpy(row.data(), &pixels[static_cast<size_t>(y) * kW], row.size());
    image.rows.push_back(row);
  }
  return qrt::tools::WritePng(image);
}

TEST_F(WaveRendererGlTest, FramesMoveAndEveryRunDrawsTheSame) {
  // The first frames a fresh process draws on llvmpipe may come out one
  // level off in a pixel or two against every later run (its first shader
  // variants are not the ones it settles on); one run is drawn first to
  // let them settle, and the two runs after it are compared.
  std::vector<std::vector<uint8_t>> runs[3];
  for (auto& run : runs) {
    start_.Start();
    for (int i = 0; i < 3; ++i) run.push_back(Png(Frame("wave_run")));
    start_.Stop();
    FrameCounter::Reset();
  }
  EXPECT_NE(runs[1][0], runs[1][1]) << "the sea moves from one frame to the next";
  EXPECT_NE(runs[1][1], runs[1][2]);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(runs[1][i], runs[2][i]) << "frame " << i;
}

}  // namespace
}  // namespace qel
