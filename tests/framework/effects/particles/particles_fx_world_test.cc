// The particle entry points driving the effect world's real particle
// patterns on the recording device, frame by frame on the virtual clock.
#include <gtest/gtest.h>

#include "framework/effects/entry/particles_fx.h"
#include "framework/effects/scene/effect_world_access.h"
#include "framework/effects/world/effect_world.h"
#include "framework/effects/world/register_effect_world.h"
#include "framework/graphics/surface/graphics_seams.h"
#include "framework/runtime/timer/frame_timer.h"
#include "framework/runtime/time/frame_counter.h"
#include "platform/clock/clock.h"
#include "platform/clock/clock_testing.h"
#include "tests/framework/effects/params/bindings/binding_fake_fixture.h"

namespace qel {
namespace {

// Runs the static entry points against a real effect world. The entry points, the timer, the frame
// counter and the world are all global, so they are reset on both sides of each test to keep the
// tests independent of their order.
class ParticlesFxWorldTest : public test::BindingFakeFixture {
 protected:
  void SetUp() override {
    BindingFakeFixture::SetUp();
    platform::SetVirtualClockForTesting(true);
    ParticlesFx::ResetForTesting();
    FrameTimer::ResetForTesting();
    FrameCounter::Reset();
    // Registration has to come before creation, and the pointer is fetched only once the world
    // exists.
    RegisterEffectWorld();
    CreateEffectWorld();
    world_ = GetEffectWorld();
    ASSERT_NE(world_, nullptr);
  }
  void TearDown() override {
    // The world goes first, while its hooks and seam are still in place; these are then replaced
    // by empty ones.
    DestroyEffectWorld();
    SetEffectWorldHooks(EffectWorldHooks());
    SetEffectWorldSeam(EffectWorldSeam());
    ParticlesFx::ResetForTesting();
    FrameTimer::ResetForTesting();
    FrameCounter::Reset();
    platform::SetVirtualClockForTesting(false);
    BindingFakeFixture::TearDown();
  }
  // One drawn frame's particle steps, in the environment's order.
  void Frame() {
    // Prepare sets the pass modes before the scene lists begin their frame, and Submit falls
    // inside it. The clock moves on before Update so that the step sees time pass. The frame
    // counter goes last, since its parity decides which stream the next frame draws.
    ParticlesFx::Prepare();
    world_->SceneLists()->BeginFrame();
    ParticlesFx::Submit();
    platform::Clock::Delay(100000);
    ParticlesFx::Update();
    world_->SceneLists()->EndFrame();
    FrameCounter::Increment();
  }

  // Not owned here; TearDown destroys the world through DestroyEffectWorld.
  EffectWorld* world_ = nullptr;
};

TEST_F(ParticlesFxWorldTest, IdleWhileSwitchedOffOrWithoutParticles) {
  ParticlesFx::SetEnabled(1);
  Frame();  // no particles object: nothing
  // Passing false only looks and passing true creates, so this also shows that the frame above did
  // not create the object by itself.
  EXPECT_FALSE(world_->GetParticles(false));
  ParticlePatterns* particles = world_->GetParticles(true).Get();
  ParticlesFx::SetEnabled(0);
  Frame();
  EXPECT_EQ(particles->FirstState()->mode, EffectSceneLists::kParked);
  // Still -1: the disabled frame ran no simulation step.
  EXPECT_EQ(-1, particles->Pattern1().System()->LastUpdateFrame());
}

TEST_F(ParticlesFxWorldTest, TheSwitchesDriveBothPatternsAndTheirPasses) {
  struct Case {
    uint8_t second;
    uint32_t second_mode;
  };
  const Case kCases[] = {{0, EffectSceneLists::kParked}, {1, EffectSceneLists::kActive}};
  ParticlePatterns* particles = world_->GetParticles(true).Get();
  ParticlesFx::SetEnabled(1);
  for (const Case& c : kCases) {
    SCOPED_TRACE(static_cast<int>(c.second));
    ParticlesFx::SetSecondPattern(c.second);
    // Read before Prepare, which may move the trail on. The trail is a ring of 64 points, so after
    // index 63 the newest becomes (63 + 1) % 64 = 0.
    const uint32_t newest = particles->Pattern2().TrailNewest();
    ParticlesFx::Prepare();
    EXPECT_TRUE(particles->Pattern1().Enabled());
    EXPECT_EQ(c.second != 0, particles->Pattern2().Enabled());
    EXPECT_FALSE(particles->Pattern2().AutoTrail()) << "the entry points feed the trail";
    EXPECT_EQ(particles->FirstState()->mode, EffectSceneLists::kActive);
    EXPECT_EQ(particles->SecondState()->mode, c.second_mode);
    // With the second pattern on, its trail gets the motion's point (no
    // motion queued: weight 0).
    EXPECT_EQ(c.second != 0 ? (newest + 1) % 64 : newest, particles->Pattern2().TrailNewest());
    EXPECT_EQ(0.0f, particles->Pattern2().NewestTrailPoint().w);
  }
}

TEST_F(ParticlesFxWorldTest, FramesBearUpdateAndDrawTheFirstPattern) {
  ParticlePatterns* particles = world_->GetParticles(true).Get();
  ParticlesFx::SetEnabled(1);
  // This is frame 0, which is why the last update reads 0 below.
  Frame();  // the pass becomes active; the first update bears particles
  ParticleSystem& system = *particles->Pattern1().System();
  EXPECT_EQ(0, system.LastUpdateFrame());
  // Forgets the calls of the setup and the first frame, so that the draws counted come from the
  // four frames that follow.
  gpu_.ClearCalls();
  for (int i = 0; i < 4; ++i) Frame();
  // The system has 1024 slots, so fewer free ones means that some hold particles.
  EXPECT_LT(system.FreeCount(), 1024u) << "particles live";
  EXPECT_GT(Count("tovRvxDrawInstanced"), 0u) << "the submitted pass drew them";
  // The loop ran frames 1 to 4 and each one updated the system.
  EXPECT_EQ(4, system.LastUpdateFrame());
}

}  // namespace
}  // namespace qel
