// The environment's effect steps reach the effects' entry points: one frame
// in the environment's order draws the world's, the panels' and the wave's
// passes in order-number order.
#include "framework/widget/environment/effect_entry_steps.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/drawobj/bubble/panel_instance_record.h"
#include "framework/effects/entry/panel_instances.h"
#include "framework/effects/entry/wave_effect.h"
#include "framework/graphics/surface/surface.h"
#include "tests/framework/effects/entry/fake_entry_world.h"

namespace qel::widget {
namespace {

using Labels = std::vector<std::string>;

class EffectEntryStepsTest : public test::FakeWorldFixture {
 protected:
  void SetUp() override {
    PanelInstances::ResetForTesting();
    test::FakeWorldFixture::SetUp();
    EffectEntrySteps::Install();
  }
  void TearDown() override {
    EffectFrameSteps::Install(nullptr);
    WaveEffect::SetEnableFlag(nullptr);
    test::FakeWorldFixture::TearDown();
    PanelInstances::ResetForTesting();
  }
  // The steps of one drawn frame, in the environment's order, with the
  // bubble drawing while the pages render.
  void Frame() {
    EffectFrameSteps& steps = EffectFrameSteps::Get();
    steps.SetWaveMode();
    steps.UpdateWorld();
    steps.PrepareParticles();
    steps.UpdatePanelModes();
    steps.BeginSceneListsFrame();
    steps.RenderPanelWorld();
    PanelInstances::DrawInstance(&record_, PanelInstances::kBubble);  // a page's bubble
    steps.RenderPanels();
    steps.SubmitParticles();
    steps.DrawWidgetSurfaces();
    steps.RenderWaveSecond();
    steps.UpdateWave();
    steps.UpdateParticles();
    steps.RenderWaveFirst();
    steps.AdvanceSceneLists();
  }
  PanelInstanceRecord record_;
};

TEST_F(EffectEntryStepsTest, AFrameDrawsThePassesInOrderNumberOrder) {
  world_->wave = std::make_unique<test::FakeWave>(&log_);
  uint8_t wave_on = 1;
  WaveEffect::SetEnableFlag(&wave_on);
  PanelInstances::Register(0x1000, PanelInstances::kBubble);
  Frame();  // the bubble's first draw switches the panel passes on next frame
  EXPECT_EQ(1, world_->world_updates);
  EXPECT_EQ((Labels{"m_rs_wave", "m_rs_wave_debug"}), log_.Take());
  Frame();
  // The wave (100) holds back every later pass until the end of the frame.
  EXPECT_EQ((Labels{"m_rs_wave", "m_rs_capture_reflections", "bubble0", "m_rs_wave_debug"}),
            log_.Take());
  EXPECT_EQ(2u, Lists().FrameNumber());
  EXPECT_EQ(1, EffectFrameSteps::Get().IsWaveEnabled());
  EXPECT_EQ(2, world_->wave->updates);
}

}  // namespace
}  // namespace qel::widget
