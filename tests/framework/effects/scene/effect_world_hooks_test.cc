// The world module's hooks as CreateEffectWorld and DestroyEffectWorld use
// them, and what RegisterEffects installs in the seams below the effects.
#include <gtest/gtest.h>

#include <vector>

#include "framework/drawobj/bubble/panel_renderer_port.h"
#include "framework/effects/scene/effect_world_access.h"
#include "framework/effects/scene/register_effects.h"
#include "framework/effects/texture/effect_texture_generators.h"
#include "framework/effects/texture/effect_texture_loader.h"
#include "framework/graphics/arl/rvx/default_texture_makers.h"
#include "framework/graphics/surface/graphics_seams.h"

namespace qel {
namespace {

// What the hooks note down. The lambdas capture nothing and reach it through g_seen, which must
// therefore be set before a hook can run.
struct Seen {
  std::vector<const char*> steps;
  uint32_t uses_at_create = 0;
};
Seen* g_seen = nullptr;

TEST(EffectWorldHooksTest, TheWorldIsMadeOverTheScheduleAndDestroyedOnce) {
  Seen seen;
  g_seen = &seen;
  EffectWorldHooks hooks;
  hooks.create = [](const SharedRef<EffectSceneLists>& lists) -> EffectWorld* {
    g_seen->steps.push_back("create");
    g_seen->uses_at_create = lists.UseCount();
    // The address of a static int serves as a non-null world handle; the hooks here never
    // dereference it.
    static int world;
    return reinterpret_cast<EffectWorld*>(&world);
  };
  hooks.destroy = [](EffectWorld*) { g_seen->steps.push_back("destroy"); };
  SetEffectWorldHooks(hooks);
  CreateEffectWorld();
  EXPECT_NE(nullptr, GetEffectWorld());
  EXPECT_EQ(1u, seen.uses_at_create) << "the world copies the reference it is given";
  CreateEffectWorld();  // a second world replaces the first
  DestroyEffectWorld();
  // With no world left this must not reach the destroy hook, so the expected steps end in a single
  // "destroy".
  DestroyEffectWorld();
  EXPECT_EQ(nullptr, GetEffectWorld());
  EXPECT_FALSE(GetEffectSceneLists());
  EXPECT_EQ((std::vector<const char*>{"create", "destroy", "create", "destroy"}), seen.steps);
  // The hooks go before g_seen is cleared, since a hook that ran afterwards would write through a
  // null pointer.
  SetEffectWorldHooks(EffectWorldHooks());
  g_seen = nullptr;
}

TEST(RegisterEffectsTest, FillsEverySeamBelowTheEffects) {
  RegisterEffects();
  EXPECT_EQ(&CreateSolidColorTexture, GetDefaultTextureMakers().solid);
  EXPECT_EQ(&CreateNoiseTexture, GetDefaultTextureMakers().noise);
  EXPECT_EQ(&LoadEffectTextureFile, GetEffectTextureFileLoader());
  EXPECT_EQ(&CreateEffectWorld, GetEffectWorldSeam().create_world);
  EXPECT_EQ(&DestroyEffectWorld, GetEffectWorldSeam().destroy_world);
  EXPECT_NE(nullptr, GetPanelRendererPort().register_instance);
  // The seams are process-wide state. Each one filled above is emptied again, otherwise later
  // tests in the same process would run with the effects installed.
  SetDefaultTextureMakers(nullptr, nullptr);
  SetEffectTextureFileLoader(nullptr);
  SetEffectWorldSeam(EffectWorldSeam());
  InstallPanelRendererPort(PanelRendererPort());
}

}  // namespace
}  // namespace qel
