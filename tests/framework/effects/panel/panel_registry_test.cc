// Bubble objects through the instance registry into the effect world's
// panel renderer, on the recording GPU device.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "framework/drawobj/bubble/bubble_obj.h"
#include "framework/drawobj/bubble/panel_instance_record.h"
#include "framework/drawobj/bubble/panel_renderer_port.h"
#include "framework/effects/entry/panel_instances.h"
#include "framework/effects/panel/glass_panel_renderer.h"
#include "framework/effects/panel/panel_keys.h"
#include "framework/effects/scene/effect_scene_lists.h"
#include "framework/effects/scene/effect_world_access.h"
#include "framework/effects/entry/effect_entry_world.h"
#include "framework/effects/world/register_effect_world.h"
#include "framework/graphics/surface/graphics_seams.h"
#include "tests/framework/effects/panel/panel_renderer_start.h"
#include "tests/framework/effects/params/bindings/binding_fake_fixture.h"

namespace qel {
namespace {

class PanelRegistryTest : public test::BindingFakeFixture {
 protected:
  void SetUp() override {
    BindingFakeFixture::SetUp();
    for (const char* name : {"Size", "BorderSize", "BorderGlow", "BorderPow", "Roundness",
                             "cargs.MaterialPack", "cargs.LightPos", "cargs.BackColor", "Alpha"}) {
      gpu_.AddParameter(name, -1);
    }
    RegisterEffectWorld();
    InstallGlassPanelRenderer();
    PanelInstances::ResetForTesting();
    PanelInstances::InstallPort();
    CreateEffectWorld();
  }
  void TearDown() override {
    PanelInstances::ResetForTesting();
    InstallPanelRendererPort(PanelRendererPort());
    DestroyEffectWorld();
    SetEffectRendererFactories(EffectRendererFactories());
    SetEffectWorldHooks(EffectWorldHooks());
    SetEffectWorldSeam(EffectWorldSeam());
    BindingFakeFixture::TearDown();
  }
  // Runs what `state` holds on the recording device, its calls only.
  void Replay(RenderState* state) {
    state->state = EffectSceneLists::kActive;
    gpu_.ClearCalls();
    state->Replay(1);
  }
  // Whether any write of the parameter sent `want` as its first values.
  bool Sent(const char* name, const std::vector<float>& want) const {
    for (const std::vector<float>& sent : gpu_.UniformsSent(name)) {
      if (sent.size() < want.size()) continue;
      bool same = true;
      for (size_t i = 0; i < want.size(); ++i) same = same && std::abs(sent[i] - want[i]) < 1e-5f;
      if (same) return true;
    }
    return false;
  }
  static GlassPanelRenderer* Renderer() {
    EffectEntryWorld* world = GetEffectEntryWorld();
    if (world == nullptr) return nullptr;
    return static_cast<GlassPanelRenderer*>(world->GetPanelRenderer(false));
  }
};

TEST_F(PanelRegistryTest, TheFirstBubbleMakesTheRendererOnce) {
  ASSERT_NE(nullptr, GetEffectEntryWorld());
  EXPECT_EQ(nullptr, Renderer());
  {
    BubbleObj first(0);
    GlassPanelRenderer* renderer = Renderer();
    ASSERT_NE(nullptr, renderer);
    ASSERT_NE(nullptr, renderer->OpaqueState());
    BubbleObj second(0);
    EXPECT_EQ(renderer, Renderer());
    EXPECT_EQ(2, PanelInstances::BubbleCount());
  }
  EXPECT_EQ(0, PanelInstances::BubbleCount());
  EXPECT_NE(nullptr, Renderer()) << "the renderer stays with the world";
}

TEST_F(PanelRegistryTest, RegisteredBubblesQueueIntoTheOpaquePassAndDirectOnesIntoTheirs) {
  BubbleObj bubble(0);
  GlassPanelRenderer* renderer = Renderer();
  ASSERT_NE(nullptr, renderer);
  PanelInstances::DrawInstance(bubble.GetRecord(), PanelInstances::kBubble);
  EXPECT_EQ(3, renderer->OpaqueState()->entries.Count());
  EXPECT_EQ(BubbleCallKey(false, 5, kPanelOrderBegin, 1),
            renderer->OpaqueState()->entries[0].key1);

  EffectSceneLists page_lists;
  RenderState* page = page_lists.CreateState(String("page"), 10, 0);
  ASSERT_NE(nullptr, page);
  GetPanelRendererPort().draw_bubble(bubble.GetRecord(), 1, page);
  ASSERT_EQ(3, page->entries.Count());
  EXPECT_EQ(BubbleCallKey(false, 6, kPanelOrderBegin, 2), page->entries[0].key1);
  EXPECT_EQ(1, bubble.GetRecord()->kind);
  EXPECT_EQ(3, renderer->OpaqueState()->entries.Count());

  // A frame that drew bubbles makes the passes active; one that drew
  // nothing parks them again.
  PanelInstances::UpdateModes();
  EXPECT_EQ(EffectSceneLists::kActive, renderer->OpaqueState()->mode);
  EXPECT_EQ(EffectSceneLists::kParked, renderer->PanelState()->mode) << "no panel registered";
  PanelInstances::UpdateModes();
  EXPECT_EQ(EffectSceneLists::kParked, renderer->OpaqueState()->mode);
}


// What a registered bubble's record says beyond its placement reaches the
// draw: the override bits with vector 1's refraction pair and the bubble
// parameters as the light position, vector 1's fill and vector 3's back
// colour; without the bits the renderer's own values stay.
TEST_F(PanelRegistryTest, ABubbleRecordsFieldsReachItsDraw) {
  struct Case {
    const char* name;
    uint8_t overrides;
    float fill;
    bool refraction_sent, light_sent;
    int32_t bands;
  };
  const Case kCases[] = {
      {"no overrides", 0, 1.0f, false, false, 18},
      {"refraction", PanelInstanceRecord::kFlagRefractionOverride, 1.0f, true, false, 18},
      {"light and half the rows", PanelInstanceRecord::kFlagParamsChanged, 0.5f, false, true, 9},
  };
  BubbleObj bubble(0);
  GlassPanelRenderer* renderer = Renderer();
  ASSERT_NE(nullptr, renderer);
  const GridMesh& mesh = renderer->BubbleMeshAt(0).mesh;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    PanelInstanceRecord* record = bubble.GetRecord();
    record->flags = static_cast<uint8_t>(PanelInstanceRecord::kFlagDefault | c.overrides);
    record->scale = Vector4(100, 100, 100, 100);
    record->colour = Vector4(1, 1, 1, 0.75f);
    record->vector1 = Vector4(2.5f, 0.25f, c.fill, 800);
    record->bubble_params = Vector4(600, 850, 2300, 0);
    record->vector3 = Vector4(0.1f, 0.2f, 0.3f, 0.6f);
    PanelInstances::DrawInstance(record, PanelInstances::kBubble);
    Replay(renderer->OpaqueState());

    const std::vector<uint64_t> draws = test::DrawIndexCounts(gpu_);
    ASSERT_EQ(1u, draws.size());
    EXPECT_EQ(c.bands == 18 ? mesh.indexCount : c.bands * mesh.indicesPerRow, draws[0]);
    EXPECT_EQ((std::vector<float>{0.1f, 0.2f, 0.3f, 1}), gpu_.LastUniformSent("cargs.BackColor"));
    EXPECT_EQ((std::vector<float>{0.75f}), gpu_.LastUniformSent("Alpha"));
    // The refraction pair sits in the pack's last row, at 12 and 14.
    bool refraction = false;
    for (const std::vector<float>& pack : gpu_.UniformsSent("cargs.MaterialPack")) {
      refraction = refraction || (pack.size() == 16 && pack[12] == 2.5f && pack[14] == 0.25f);
    }
    EXPECT_EQ(c.refraction_sent, refraction);
    EXPECT_EQ(c.light_sent, Sent("cargs.LightPos", {600, 850, 2300}));
  }
}

// A panel's record drawn through the registry: its pair is the border, its
// four panel parameters the glow (the second one, the amount, picks the
// glowing look), vector 3 the roundness and flag bits 4 and 5 the rims
// left out.
TEST_F(PanelRegistryTest, APanelRecordsFieldsReachItsDraw) {
  struct Case {
    const char* name;
    uint8_t flags;
    Vector4 params;
    uint32_t program_kind;
    std::vector<float> glow, powers;
    size_t rim_draws;
  };
  const float quarter = 3.14159265f / 2;
  const Case kCases[] = {
      {"glowing, all rims", 0, Vector4(quarter, 0.5f, 3, 4), 1, {0, 1, 0.5f, 0}, {3, 4}, 8},
      {"plain, no x-side rims", PanelInstanceRecord::kFlagNoXSideRims, Vector4(1, 0, 3, 4), 0,
       {}, {}, 2},
      {"glowing, no y-side rims", PanelInstanceRecord::kFlagNoYSideRims, Vector4(0, 2, 5, 6), 1,
       {1, 0, 2, 0}, {5, 6}, 2},
      {"no rims", PanelInstanceRecord::kFlagNoXSideRims | PanelInstanceRecord::kFlagNoYSideRims,
       Vector4(0, 0, 0, 0), 0, {}, {}, 0},
  };
  BubbleObj bubble(0);
  GlassPanelRenderer* renderer = Renderer();
  ASSERT_NE(nullptr, renderer);
  PanelInstances::Register(0x1000, PanelInstances::kPanel);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    PanelInstanceRecord record;
    record.flags = static_cast<uint8_t>(PanelInstanceRecord::kFlagDefault | c.flags);
    record.scale = Vector4(100, 50, 4, 0);
    record.pair[0] = 10;
    record.pair[1] = 80;
    record.bubble_params = c.params;
    record.vector3 = Vector4(0.25f, 0.75f, 0, 0);
    PanelInstances::DrawInstance(&record, PanelInstances::kPanel);
    ASSERT_LE(1, renderer->PanelState()->entries.Count());
    EXPECT_EQ(PanelCallKey(false, 0, c.program_kind, kPanelOrderBegin, 4),
              renderer->PanelState()->entries[0].key1);
    Replay(renderer->PanelState());

    // The rim pass, then the top pass with its one mesh.
    EXPECT_EQ(c.rim_draws + 1, test::DrawIndexCounts(gpu_).size());
    EXPECT_TRUE(Sent("BorderSize", {10, 25, 4}));
    EXPECT_TRUE(Sent("Roundness", {0.25f, 0.75f}));
    if (c.glow.empty()) {
      EXPECT_TRUE(gpu_.UniformsSent("BorderGlow").empty()) << "only the glowing rim takes it";
    } else {
      EXPECT_TRUE(Sent("BorderGlow", c.glow));
      EXPECT_TRUE(Sent("BorderPow", c.powers));
    }
  }
}

}  // namespace
}  // namespace qel
