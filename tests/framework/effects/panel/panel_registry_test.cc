// Bubble objects through the instance registry into the effect world's
// panel renderer, on the recording GPU device.
#include <gtest/gtest.h>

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
#include "tests/framework/effects/params/bindings/binding_fake_fixture.h"

namespace qel {
namespace {

class PanelRegistryTest : public test::BindingFakeFixture {
 protected:
  void SetUp() override {
    BindingFakeFixture::SetUp();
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

}  // namespace
}  // namespace qel
