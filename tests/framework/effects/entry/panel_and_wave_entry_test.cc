/*
 * Checks the panel registry, the wave effect and the life of the effect schedule against the fake
 * world. Registered instances and counted draws go in, UpdateModes turns the counts into pass
 * modes (1 draws, 2 rests), and the render calls then run the passes in ascending order, which the
 * log records. The registry and the wave flag are static state, so the fixtures clear them around
 * the tests. The last test runs without the fixture, to see the schedule with no world installed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/drawobj/bubble/panel_instance_record.h"
#include "framework/drawobj/bubble/panel_renderer_port.h"
#include "framework/effects/entry/panel_instances.h"
#include "framework/effects/entry/wave_effect.h"
#include "framework/graphics/surface/surface.h"
#include "tests/framework/effects/entry/fake_entry_world.h"

namespace qel {
namespace {

using Labels = std::vector<std::string>;

// The registry is static and outlives a test, so it is reset on both sides. On the way out the
// world is destroyed first and the registry cleared after it.
class PanelInstancesTest : public test::FakeWorldFixture {
 protected:
  void SetUp() override {
    PanelInstances::ResetForTesting();
    test::FakeWorldFixture::SetUp();
  }
  void TearDown() override {
    test::FakeWorldFixture::TearDown();
    PanelInstances::ResetForTesting();
  }
  // The modes of the five passes in schedule order: 200, 202, 225, 230 and 232. The defaulted
  // comparison lets a test check them in one line.
  struct Modes {
    uint32_t capture, copy, glass, opaque, panel;
    bool operator==(const Modes&) const = default;
  };
  Modes Current() {
    FakePanel();
    return {world_->CaptureReflectionsState()->mode, world_->CopyScreenForRefractionsState()->mode,
            world_->panel->GlassState()->mode, world_->panel->OpaqueState()->mode,
            world_->panel->PanelState()->mode};
  }
  // A separate void method because ASSERT_NE returns without a value, which Current, returning
  // Modes, could not do.
  void FakePanel() { ASSERT_NE(nullptr, world_->panel); }

  PanelInstanceRecord record_;
};

TEST_F(PanelInstancesTest, RegistrationCountsEachIdOnceAndNeverBelowZero) {
  EXPECT_FALSE(PanelInstances::IsInitialised());
  PanelInstances::Register(0x1000, PanelInstances::kBubble);
  EXPECT_TRUE(PanelInstances::IsInitialised());
  EXPECT_EQ(1, world_->panels_created);
  // The id keeps its first kind: the counts below stay at one bubble and one panel, where the
  // panel count would otherwise be 2.
  PanelInstances::Register(0x1000, PanelInstances::kPanel);  // the second kind is ignored
  PanelInstances::Register(0x2000, PanelInstances::kPanel);
  PanelInstances::Register(0x3000, 7);  // stored, not counted
  EXPECT_EQ(1, PanelInstances::BubbleCount());
  EXPECT_EQ(1, PanelInstances::PanelCount());
  EXPECT_EQ(3, PanelInstances::InstanceCount());
  EXPECT_EQ(1, world_->panels_created);
  // An id that was not registered changes nothing.
  PanelInstances::Unregister(0x4000);
  EXPECT_EQ(3, PanelInstances::InstanceCount());
  // 0x1000 comes up twice. Its second removal finds nothing, so the bubble count stays at 0 and
  // does not drop to -1.
  for (uintptr_t id :
       {uintptr_t{0x1000}, uintptr_t{0x2000}, uintptr_t{0x3000}, uintptr_t{0x1000}}) {
    PanelInstances::Unregister(id);
  }
  EXPECT_EQ(0, PanelInstances::BubbleCount());
  EXPECT_EQ(0, PanelInstances::PanelCount());
  EXPECT_TRUE(PanelInstances::IsInitialised()) << "the registry stays initialised";
}

TEST_F(PanelInstancesTest, IdsAreWholeAddresses) {
  // Two addresses that agree in their low 32 bits are two instances.
  const uintptr_t low = 0x12345678;
  // Gives 0x112345678 against 0x12345678. A key cut to 32 bits would merge the two and leave a
  // count of 1. The shift needs a 64-bit uintptr_t.
  const uintptr_t high = (uintptr_t{1} << 32) | low;
  PanelInstances::Register(low, PanelInstances::kBubble);
  PanelInstances::Register(high, PanelInstances::kBubble);
  EXPECT_EQ(2, PanelInstances::BubbleCount());
}

TEST_F(PanelInstancesTest, ModesFollowWhatWasDrawnTheFrameBefore) {
  PanelInstances::Register(0x1000, PanelInstances::kBubble);
  PanelInstances::DrawInstance(&record_, PanelInstances::kBubble);
  PanelInstances::UpdateModes();
  // The refraction switch rests the glass and the screen copy without panels.
  EXPECT_EQ((Modes{1, 2, 2, 1, 2}), Current());
  EXPECT_EQ(0u, PanelInstances::DrawCount(0));
  // The update before this one set the counts back to 0, so a single frame without draws is enough
  // to rest the passes again.
  PanelInstances::UpdateModes();  // nothing drawn since
  EXPECT_EQ((Modes{2, 2, 2, 2, 2}), Current());

  PanelInstances::Register(0x2000, PanelInstances::kPanel);
  PanelInstances::DrawInstance(&record_, PanelInstances::kPanel);
  PanelInstances::UpdateModes();
  // One panel draw switches on the whole set, the opaque bubble pass included, although no bubble
  // was drawn since the last update.
  EXPECT_EQ((Modes{1, 1, 1, 1, 1}), Current());
}

TEST_F(PanelInstancesTest, DrawsNeedARegisteredInstanceButNotTheirOwn) {
  PanelInstances::DrawInstance(&record_, PanelInstances::kBubble);
  EXPECT_EQ(0u, PanelInstances::DrawCount(0)) << "nothing registered yet";
  PanelInstances::Register(0x1000, PanelInstances::kBubble);
  PanelInstances::DrawInstance(&record_, PanelInstances::kBubbleVariant);  // any record
  // Kind 5 queues nothing in the opaque pass: the one entry counted below is the variant's.
  PanelInstances::DrawInstance(&record_, 5);
  EXPECT_EQ(1u, PanelInstances::DrawCount(1));
  EXPECT_EQ(1, world_->panel->OpaqueState()->entries.Count());
}

TEST_F(PanelInstancesTest, ThePassesDrawInTheFrameOrder) {
  PanelInstances::Register(0x1000, PanelInstances::kBubble);
  PanelInstances::Register(0x2000, PanelInstances::kPanel);
  // A first round of draws whose purpose is the counts: UpdateModes needs them to set the passes
  // to 1 before the real frame starts.
  PanelInstances::DrawInstance(&record_, 0);
  PanelInstances::DrawInstance(&record_, 2);
  PanelInstances::UpdateModes();
  world_->panel->OpaqueState()->DestroyCalls();  // those draws only set the modes
  world_->panel->PanelState()->DestroyCalls();
  Lists().BeginFrame();
  // The draws of this frame.
  PanelInstances::DrawInstance(&record_, 0);
  record_.bubble_params.y = 1.0f;  // the glow amount
  PanelInstances::DrawInstance(&record_, 2);
  // The bubble and panel passes at 230 and 232 are held back while the capture and copy passes at
  // 200 and 202 have not run. RenderWorld runs those two and the waiting passes follow. The glass
  // pass at 225 has no call queued, so it adds no label.
  PanelInstances::RenderPanels();
  EXPECT_EQ(Labels{}, log_.Take()) << "the world's capture comes first";
  PanelInstances::RenderWorld();
  EXPECT_EQ((Labels{"m_rs_capture_reflections", "m_rs_copy_screen_for_refractions", "bubble0",
                    "panel+4"}),
            log_.Take());
}

TEST_F(PanelInstancesTest, TheBubblePortReachesTheRegistry) {
  PanelInstances::InstallPort();
  const PanelRendererPort& port = GetPanelRendererPort();
  ASSERT_NE(nullptr, port.register_instance);
  // No object lives at this address; the registry takes the pointer as an id and must not read
  // through it.
  auto* bubble = reinterpret_cast<BubbleObj*>(uintptr_t{0x5000});
  port.register_instance(bubble, 0);
  EXPECT_EQ(1, PanelInstances::BubbleCount());
  // The pass is given, so the fake does not fall back to the opaque one. The panel exists here
  // because the registration above created it.
  port.draw_bubble(&record_, 1, world_->panel->GlassState());
  EXPECT_EQ(1, world_->panel->GlassState()->entries.Count()) << "into the given pass";
  EXPECT_EQ(0u, PanelInstances::DrawCount(1)) << "not counted";
  port.unregister_instance(bubble);
  EXPECT_EQ(0, PanelInstances::BubbleCount());
  // Puts an empty port back, so that later tests do not reach the registry through this one.
  InstallPanelRendererPort(PanelRendererPort());
}

class WaveEffectTest : public test::FakeWorldFixture {
 protected:
  void TearDown() override {
    // WaveEffect keeps the address of the flag, and the flags in these tests are locals that are
    // gone by now, so the pointer is cleared.
    WaveEffect::SetEnableFlag(nullptr);
    test::FakeWorldFixture::TearDown();
  }
};

TEST_F(WaveEffectTest, IdleWithoutItsFlagOrRenderer) {
  uint8_t on = 1;
  WaveEffect::SetEnableFlag(&on);
  // The flag is on but the world has no wave yet, so both calls must return without touching a
  // renderer.
  WaveEffect::SetMode();
  WaveEffect::Update();
  EXPECT_EQ(1, WaveEffect::IsEnabled()) << "the flag alone answers";
  world_->wave = std::make_unique<test::FakeWave>(&log_);
  WaveEffect::SetEnableFlag(nullptr);
  WaveEffect::SetMode();
  WaveEffect::Update();
  EXPECT_EQ(2u, world_->wave->WaveState()->mode);
  EXPECT_EQ(0, world_->wave->updates);
  EXPECT_EQ(0, WaveEffect::IsEnabled());
}

TEST_F(WaveEffectTest, TheFlagSwitchesBothPassesAndTheFirstHoldsBackTheRest) {
  world_->wave = std::make_unique<test::FakeWave>(&log_);
  uint8_t flag = 0;
  WaveEffect::SetEnableFlag(&flag);
  WaveEffect::SetMode();
  EXPECT_EQ(2u, world_->wave->WaveState()->mode);
  // Changed through the stored address, with no second SetEnableFlag; the next SetMode picks it
  // up.
  flag = 1;
  WaveEffect::SetMode();
  WaveEffect::Update();
  EXPECT_EQ(1u, world_->wave->WaveDebugState()->mode);
  EXPECT_EQ(1, world_->wave->updates);
  PanelInstances::ResetForTesting();
  Lists().BeginFrame();
  WaveEffect::RenderSecond();  // 900 waits for 100
  EXPECT_EQ(Labels{}, log_.Take());
  // Running 100 releases 900 as well. The capture and copy passes at 200 and 202 lie between them
  // but rest in mode 2, so they hold nothing back.
  WaveEffect::RenderFirst();
  EXPECT_EQ((Labels{"m_rs_wave", "m_rs_wave_debug"}), log_.Take());
}

TEST(EffectWorldAccessTest, TheScheduleComesAndGoesWithTheWorld) {
  // Empty hooks: CreateEffectWorld then makes the schedule alone.
  SetEffectWorldHooks(EffectWorldHooks());
  EXPECT_FALSE(GetEffectSceneLists());
  CreateEffectWorld();
  ASSERT_TRUE(GetEffectSceneLists());
  EXPECT_EQ(nullptr, GetEffectWorld()) << "no world until the world module installs it";
  EXPECT_EQ(nullptr, GetEffectEntryWorld());
  SharedRef<EffectSceneLists> page_copy = GetEffectSceneLists();  // a page's reference
  RenderState* scene = page_copy->CreateState(String("Scene"), 300, 0);
  ASSERT_NE(nullptr, scene);
  DestroyEffectWorld();
  EXPECT_FALSE(GetEffectSceneLists());
  EXPECT_EQ(scene, page_copy->AllStates()->first) << "alive while referenced";
  DestroyEffectWorld();  // a second call does nothing
  // Drops the last reference, which frees the schedule and its pass; scene dangles from here on.
  page_copy = nullptr;
}

}  // namespace
}  // namespace qel
