#include "framework/graphics/arl/rvx/default_texture_makers.h"

namespace qel {
namespace {
DefaultTextureMakers g_makers;
}  // namespace

void SetDefaultTextureMakers(SolidTextureMaker solid, NoiseTextureMaker noise) {
  g_makers.solid = solid;
  g_makers.noise = noise;
}

DefaultTextureMakers GetDefaultTextureMakers() { return g_makers; }

}  // namespace qel
