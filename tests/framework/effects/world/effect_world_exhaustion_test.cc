// The effect world built with the global heap running out, and with each of
// its heap requests failing in turn: every time CreateEffectWorld makes no
// world, or a world whose missing members stay empty and that steps a frame
// without them, and its destruction gives back everything; a whole world
// asks the GPU for what a world made with room to spare asks.
#include <gtest/gtest.h>

#include "framework/effects/scene/effect_world_access.h"
#include "framework/effects/world/effect_switches.h"
#include "framework/effects/world/effect_world.h"
#include "framework/effects/world/register_effect_world.h"
#include "framework/graphics/surface/graphics_seams.h"
#include "tests/framework/effects/params/bindings/binding_fake_fixture.h"
#include "tests/support/heap/exhaustion_sweep.h"
#include "tests/support/heap/path_log.h"
#include "tests/support/heap/request_sweep.h"

namespace qel {
namespace {

constexpr int32_t kNoWorld = -1;
constexpr int32_t kPartialWorld = -2;

bool IsWhole(const EffectWorld& world) {
  return world.SceneLists() && world.Camera() && world.FrameCamera() && world.Layers() &&
         world.Layers()->Count() == 2 && world.Rect2env() && world.Rect2env()->Loaded() &&
         world.TransformNode() &&
         world.LayerSlot() && world.GetTextureOps() && world.WorldGridState() != nullptr &&
         world.DummyBackgroundState() != nullptr && world.CaptureReflectionsState() != nullptr &&
         world.CopyScreenForRefractionsState() != nullptr && world.CaptureBlurState() != nullptr;
}

class EffectWorldExhaustionTest : public test::BindingFakeFixture {
 protected:
  void SetUp() override {
    BindingFakeFixture::SetUp();
    GetEffectSwitches() = EffectSwitches();
    RegisterEffectWorld();
  }
  void TearDown() override {
    DestroyEffectWorld();
    SetEffectWorldHooks(EffectWorldHooks());
    SetEffectWorldSeam(EffectWorldSeam());
    BindingFakeFixture::TearDown();
  }
};

// A world whose frame said that a part of it failed (a pass without its
// surface record, say) is no whole world either.
int32_t MakeStepAndDestroyWorld() {
  qrt_test::PathLog log;
  CreateEffectWorld();
  EffectWorld* world = GetEffectWorld();
  int32_t rc = kNoWorld;
  if (world != nullptr) {
    world->Update();
    rc = IsWhole(*world) && !log.SaidAFailure() ? 0 : kPartialWorld;
  }
  DestroyEffectWorld();
  return rc;
}

qrt_test::SweptPath MakeWorld(test::FakeGpuDevice& gpu) {
  qrt_test::SweptPath path;
  path.path = [&gpu] {
    gpu.ClearCalls();
    return MakeStepAndDestroyWorld();
  };
  path.out_of_memory_codes = {kNoWorld, kPartialWorld};
  path.answer = [&gpu] { return gpu.Transcript(); };
  return path;
}

TEST_F(EffectWorldExhaustionTest, EveryBudgetMakesNoWorldOrOneThatStepsAndGoesCleanly) {
  qrt_test::ExhaustionSweep sweep{MakeWorld(gpu_)};
  sweep.step = 512;
  qrt_test::ExpectSweepPasses(sweep);
}

TEST_F(EffectWorldExhaustionTest, EveryRequestThatFailsMakesNoWorldOrOneThatStepsAndGoesCleanly) {
  qrt_test::RequestSweep sweep{MakeWorld(gpu_)};
  sweep.jobs = 4;
  qrt_test::ExpectRequestSweepPasses(sweep);
}

}  // namespace
}  // namespace qel
