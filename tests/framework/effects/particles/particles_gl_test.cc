// The particle passes drawing for real on the GPU stand-in (llvmpipe): N
// sprites at separate places on a black target light N spots whose summed
// brightness grows with N; a black colour or an empty stream issues no
// draw; two runs of a pattern on the virtual clock give the same frames.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "framework/effects/camera/effect_camera.h"
#include "framework/effects/particles/particle_patterns.h"
#include "framework/effects/particles/particle_render_resources.h"
#include "framework/effects/particles/particle_system.h"
#include "framework/effects/scene/effect_scene_lists.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/runtime/time/frame_counter.h"
#include "platform/clock/clock.h"
#include "platform/clock/clock_testing.h"
#include "tests/framework/effects/particles/iridescent_file.h"
#include "tests/framework/graphics/gl_frame_fixture.h"

namespace qel {
namespace {

constexpr int16_t kW = 160;
constexpr int16_t kH = 90;

class ParticlesGlTest : public test::GlFrameTest {
 protected:
  static void SetUpTestSuite() { test::StartGlContext(); }
  static void TearDownTestSuite() { test::StopGlContext(); }
  void SetUp() override {
    GlFrameTest::SetUp();
    // A white iridescence ramp under the root, so that the tint keeps the
    // colour.
    test::WriteIridescentFile(unit_, "vs0/fx/particles/textures/proc_iridescent.dds", 16, true);
    FrameCounter::Reset();
    camera_ = SharedForTest<EffectCamera>(EffectCamera::kWide);
    camera_->SetAspect(static_cast<float>(kW) / kH);
    resources_ = CreateParticleRenderResources(String("vs0:fx"), 64, allocator_);
    ASSERT_TRUE(resources_);
    ASSERT_EQ(16, resources_->iridescence->GetWidth());
  }
  void TearDown() override {
    context_->Disable(0);
    resources_ = nullptr;
    camera_ = nullptr;
    FrameCounter::Reset();
    GlFrameTest::TearDown();
  }

  // A still system of `n` particles one row apart, in focus and lit
  // without the specular term, so that every sprite looks the same.
  SharedRef<ParticleSystem> Still(int n) {
    SharedRef<ParticleSystem> system =
        SharedForTest<ParticleSystem>(String("neutrinos"), 16, resources_, camera_);
    const FocusValues focus(true);
    ReadFocusParams(focus, &system->Params().focus);
    FocusParams& f = system->Params().focus;
    f.near_focus = 0.0f;  // the whole depth range is sharp
    f.near_focus_dist = 0.0f;
    f.far_focus = 10.0f;
    system->Params().lit.specular_coeff = 0.0f;
    system->Params().lit.exposure = 0.05f;
    system->Motion() = ParticleMotion{Vector4(), Vector4(), Vector4(), 0.0f, Vector4(0, 0, 0, 1)};
    for (int i = 0; i < n; ++i) {
      const float x = -0.45f + 0.3f * static_cast<float>(i);
      for (const ParticleCommand& c :
           {ParticleCommand{kParticleSpawn, -1, 0, 0, 0, 0},
            ParticleCommand{kParticleSetPosition, -1, x, 0.0f, 0.0f, 0},
            ParticleCommand{kParticleSetAgeRate, -1, 0.25f, 0, 0, 0}}) {
        EXPECT_TRUE(system->AppendCommand(c));
      }
    }
    system->Update(0.0f);
    FrameCounter::Increment();  // the next frame draws what was written
    return system;
  }
  std::vector<uint32_t> Draw(ParticleSystem* system, const Vector4& colour, const char* name) {
    Surface* target = Target(kW, kH);
    ClearTo(0, 0, 0, 1);
    if (camera_->Push()) {
      system->DrawPasses(camera_->Scale(), colour);
      camera_->Pop();
    }
    return Pixels(target, name);
  }
  static double Brightness(const std::vector<uint32_t>& pixels) {
    double sum = 0;
    for (uint32_t p : pixels) sum += test::Channel(p, 0) + test::Channel(p, 1) + test::Channel(p, 2);
    return sum;
  }
  // The pixel where effect point (x, 0, 0) lands: the view is 960 world
  // units wide at the origin's depth.
  static int32_t ColumnOf(float x) {
    return static_cast<int32_t>((x * 500.0f / 480.0f + 1.0f) * 0.5f * kW);
  }

  qrt_test::TempUnit unit_;
  SharedRef<EffectCamera> camera_;
  SharedRef<ParticleRenderResources> resources_;
};

TEST_F(ParticlesGlTest, SpotsAddUpLinearlyWithTheirCount) {
  double one = 0;
  for (int n = 1; n <= 4; ++n) {
    SCOPED_TRACE(n);
    const SharedRef<ParticleSystem> system = Still(n);
    const std::vector<uint32_t> pixels = Draw(system.Get(), Vector4(1, 1, 1, 1), "particles_spots");
    const double sum = Brightness(pixels);
    if (n == 1) one = sum;
    ASSERT_GT(one, 0.0) << "a sprite lights something";
    EXPECT_NEAR(n * one, sum, 0.05 * n * one);
    for (int i = 0; i < n; ++i) {
      const int32_t x = ColumnOf(-0.45f + 0.3f * static_cast<float>(i));
      EXPECT_GT(test::Channel(At(pixels, kW, x, kH / 2), 0), 8) << "spot " << i << " at " << x;
    }
    // Between two spots the light is dimmer than at them.
    if (n >= 2) {
      const int32_t mid = ColumnOf(-0.3f);
      EXPECT_LT(test::Channel(At(pixels, kW, mid, kH / 2), 0),
                test::Channel(At(pixels, kW, ColumnOf(-0.45f), kH / 2), 0));
    }
    EXPECT_LT(test::Channel(At(pixels, kW, 0, 0), 0), 2) << "the corner stays black";
  }
}

// The recording device shows that no draw is issued (particle_draw_test);
// here the target stays black.
TEST_F(ParticlesGlTest, BlackOrEmptyLeavesTheTargetBlack) {
  struct Case {
    const char* name;
    int n;
    Vector4 colour;
  };
  const Case kCases[] = {{"black", 3, Vector4(0, 0, 0, 1)}, {"no particle", 0, Vector4(1, 1, 1, 1)}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const SharedRef<ParticleSystem> system = Still(c.n);
    const std::vector<uint32_t> pixels = Draw(system.Get(), c.colour, "particles_none");
    EXPECT_EQ(0.0, Brightness(pixels));
  }
}

TEST_F(ParticlesGlTest, TwoRunsOnTheVirtualClockGiveTheSameFrames) {
  platform::SetVirtualClockForTesting(true);
  const auto run = [this] {
    FrameCounter::Reset();
    const SharedRef<EffectSceneLists> lists = SharedForTest<EffectSceneLists>();
    const SharedRef<ParticlePatterns> patterns = SharedForTest<ParticlePatterns>();
    patterns->Attach(camera_, lists);
    patterns->Init(String("vs0:fx"), 1024, String("vs0:fx"), 256);
    std::vector<std::vector<uint32_t>> frames;
    for (int frame = 0; frame < 12; ++frame) {
      platform::Clock::Delay(100000);
      patterns->Update(0.1f);
      FrameCounter::Increment();
      Surface* target = Target(kW, kH);
      ClearTo(0, 0, 0, 1);
      patterns->Pattern1().Draw();
      frames.push_back(Pixels(target, "particles_pattern1"));
    }
    return frames;
  };
  const std::vector<std::vector<uint32_t>> first = run();
  const std::vector<std::vector<uint32_t>> second = run();
  ASSERT_EQ(first.size(), second.size());
  for (size_t i = 0; i < first.size(); ++i) EXPECT_TRUE(first[i] == second[i]) << "frame " << i;
  EXPECT_GT(Brightness(first.back()), 0.0) << "the pattern shows particles";
  platform::SetVirtualClockForTesting(false);
}

}  // namespace
}  // namespace qel
