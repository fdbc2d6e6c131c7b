/*
 * Connects the effects to the lower layers by handing over function addresses; nothing is created
 * for the effect world until the seam's create step is called.
 */
#include "framework/effects/scene/register_effects.h"

#include "framework/effects/entry/panel_instances.h"
#include "framework/effects/panel/glass_panel_renderer.h"
#include "framework/effects/scene/effect_world_access.h"
#include "framework/effects/texture/effect_texture_generators.h"
#include "framework/effects/texture/effect_texture_loader.h"
#include "framework/graphics/arl/rvx/default_texture_makers.h"
#include "framework/graphics/surface/graphics_seams.h"

namespace qel {

void RegisterEffects() {
  SetDefaultTextureMakers(&CreateSolidColorTexture, &CreateNoiseTexture);
  SetEffectTextureFileLoader(&LoadEffectTextureFile);
  // Reads the current seam and changes two members, so whatever else it holds is written back
  // unchanged.
  EffectWorldSeam seam = GetEffectWorldSeam();
  seam.create_world = &CreateEffectWorld;
  seam.destroy_world = &DestroyEffectWorld;
  SetEffectWorldSeam(seam);
  PanelInstances::InstallPort();
  InstallGlassPanelRenderer();
}

}  // namespace qel
