/*
 * Keeps the installed function pointers in globals that start out null; the getters return copies,
 * so pointers fetched earlier do not follow a later Set call.
 */
#include "framework/graphics/arl/rvx/default_texture_makers.h"

namespace qel {
namespace {
DefaultTextureMakers g_makers;
EffectTextureFileLoader g_file_loader = nullptr;
}  // namespace

void SetDefaultTextureMakers(SolidTextureMaker solid, NoiseTextureMaker noise) {
  g_makers.solid = solid;
  g_makers.noise = noise;
}

DefaultTextureMakers GetDefaultTextureMakers() { return g_makers; }

void SetEffectTextureFileLoader(EffectTextureFileLoader loader) { g_file_loader = loader; }

EffectTextureFileLoader GetEffectTextureFileLoader() { return g_file_loader; }

}  // namespace qel
