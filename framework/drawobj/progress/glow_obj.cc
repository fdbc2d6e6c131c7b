/*
 * Passes the plane's update a scaled alpha; at intensity 0 the plane returns early, keeping its
 * pending rebuild flags.
 */
#include "framework/drawobj/progress/glow_obj.h"

namespace qel {

const char GlowObj::kTypeName[] = "GlowObj";

bool GlowObj::IsKindOf(const char* type_name) const {
  return type_name == kTypeName || PlaneObj::IsKindOf(type_name);
}

void GlowObj::Update(const Matrix4* world, uint32_t colour, DrawPass* pass, float alpha) {
  PlaneObj::Update(world, colour, pass, alpha * intensity);
}

}  // namespace qel
