// The earth renderer drawing for real on the GPU stand-in (llvmpipe): the
// start-up globe over a uniform background, read back and compared with
// the sphere that "Model" and "Radius" place in front of the camera.
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "framework/effects/earth/earth_renderer.h"
#include "framework/effects/earth/sphere_contact.h"
#include "framework/effects/scene/effect_scene_lists.h"
#include "tests/framework/effects/earth/earth_start.h"
#include "tests/framework/graphics/gl_frame_fixture.h"
#include "tests/support/temp_unit.h"
#include "tools/make_unit/effect_textures.h"

namespace qel {
namespace {

using test::Near;

constexpr int16_t kW = 240;
constexpr int16_t kH = 136;

class EarthRendererGlTest : public test::GlFrameTest {
 protected:
  static void SetUpTestSuite() { test::StartGlContext(); }
  static void TearDownTestSuite() { test::StopGlContext(); }
  void SetUp() override {
    GlFrameTest::SetUp();
    start_.Start(kW, kH);
  }
  void TearDown() override {
    context_->SetCullMode(0);
    context_->Disable(3);
    start_.Stop();
    GlFrameTest::TearDown();
  }

  // Clears to the background, replays the earth pass and reads it back.
  std::vector<uint32_t> Frame(const char* name) {
    Surface* target = Target(kW, kH);
    ClearTo(1, 0, 1, 1);
    RenderState* state = start_.renderer->EarthState();
    state->state = EffectSceneLists::kActive;
    state->Replay(1);
    return Pixels(target, name);
  }
  // The pixels whose centre ray meets the sphere the parameters describe.
  std::vector<bool> ProjectedSphere() const {
    const EarthRenderer& r = *start_.renderer;
    const float s = start_.camera->Scale();
    const Vector4 t = r.Model().Column(3);
    const Vector4 centre(t.x * s, t.y * s, t.z * s, 1);
    const float radius = const_cast<EarthRenderer&>(r).Earth().radius.Value() * s;
    std::vector<bool> inside(static_cast<size_t>(kW) * kH);
    for (int32_t y = 0; y < kH; ++y) {
      for (int32_t x = 0; x < kW; ++x) {
        PickRay ray;
        start_.camera->ScreenRay(&ray, (2.0f * x + 1.0f) / kW - 1.0f, 1.0f - (2.0f * y + 1.0f) / kH);
        inside[static_cast<size_t>(y) * kW + x] =
            IntersectRaySphere(centre, radius, ray.origin, ray.direction).hit != 0;
      }
    }
    return inside;
  }

  test::EarthStart start_;
};

uint32_t Background() { return test::Rgba(255, 0, 255, 255); }

TEST_F(EarthRendererGlTest, TheStartUpGlobeCoversTheProjectedDisc) {
  start_.renderer->GetPsets().ApplyPreset(String("iboot"));
  start_.renderer->Update(0.0f);
  const std::vector<uint32_t> pixels = Frame("earth_iboot");
  const std::vector<bool> want = ProjectedSphere();
  int32_t covered = 0, expected = 0, outside = 0;
  double cx = 0, cy = 0, wx = 0, wy = 0;
  for (size_t i = 0; i < pixels.size(); ++i) {
    const bool drawn = !Near(Background(), pixels[i], 8);
    const auto x = static_cast<double>(i % kW), y = static_cast<double>(i / kW);
    if (drawn) {
      ++covered;
      cx += x;
      cy += y;
      if (!want[i]) ++outside;
    }
    if (want[i]) {
      ++expected;
      wx += x;
      wy += y;
    }
  }
  ASSERT_GT(expected, 500) << "the sphere is on screen";
  ASSERT_LT(expected, kW * kH / 2);
  EXPECT_NEAR(expected, covered, expected * 0.03);
  EXPECT_LE(outside, expected * 0.03);
  EXPECT_NEAR(wx / expected, cx / covered, 1.0);
  EXPECT_NEAR(wy / expected, cy / covered, 1.0);
  // The globe is drawn at 0.946428 over the background: nowhere fully the
  // background's magenta, nowhere a pure colour of its own.
  const size_t middle = static_cast<size_t>(std::lround(wy / expected)) * kW +
                        static_cast<size_t>(std::lround(wx / expected));
  EXPECT_GT(test::Channel(pixels[middle], 0), 5) << "a share of the background shows";
  EXPECT_LT(test::Channel(pixels[middle], 0), 250);
}

TEST_F(EarthRendererGlTest, TheHiddenGlobeLeavesTheFrameAlone) {
  start_.renderer->Update(0.0f);  // "default": alpha 0
  const std::vector<uint32_t> pixels = Frame("earth_default");
  for (size_t i = 0; i < pixels.size(); ++i) {
    ASSERT_TRUE(Near(Background(), pixels[i])) << "pixel " << i;
  }
}

TEST_F(EarthRendererGlTest, ASpinKeepsTheOutline) {
  start_.renderer->GetPsets().ApplyPreset(String("iboot"));
  start_.renderer->Update(0.0f);
  start_.renderer->SetOrientation(Quaternion(0, std::sin(0.6f), 0, std::cos(0.6f)));
  const std::vector<uint32_t> pixels = Frame("earth_spun");
  const std::vector<bool> want = ProjectedSphere();
  int32_t covered = 0, expected = 0;
  for (size_t i = 0; i < pixels.size(); ++i) {
    covered += Near(Background(), pixels[i], 8) ? 0 : 1;
    expected += want[i] ? 1 : 0;
  }
  EXPECT_NEAR(expected, covered, expected * 0.03);
}

TEST_F(EarthRendererGlTest, TheUnitsMaskSetsGroundApartFromSea) {
  qrt_test::TempUnit unit;
  std::string error;
  ASSERT_TRUE(tools::WriteEffectTextures(unit.root(), &error)) << error;
  start_.Stop();
  start_.Start(kW, kH);
  ASSERT_EQ(128, start_.renderer->SpecTexture()->GetWidth());
  start_.renderer->GetPsets().ApplyPreset(String("iboot"));
  start_.renderer->Update(0.0f);
  const std::vector<uint32_t> pixels = Frame("earth_iboot_textured");
  const std::vector<bool> want = ProjectedSphere();
  // Ground and sea take different shares of the light and of the alpha, so
  // the disc shows at least two clearly different shades.
  int32_t covered = 0, expected = 0;
  int lowest = 255, highest = 0;
  for (size_t i = 0; i < pixels.size(); ++i) {
    expected += want[i] ? 1 : 0;
    if (Near(Background(), pixels[i], 8)) continue;
    ++covered;
    lowest = std::min(lowest, test::Channel(pixels[i], 0));
    highest = std::max(highest, test::Channel(pixels[i], 0));
  }
  EXPECT_NEAR(expected, covered, expected * 0.03);
  EXPECT_GT(highest - lowest, 20);
}

}  // namespace
}  // namespace qel
