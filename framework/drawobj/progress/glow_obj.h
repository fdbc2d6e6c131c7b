// GlowObj: a plane drawn at its alpha times an intensity (see bar_obj.h).
#pragma once

#include <cstdint>

#include "framework/drawobj/plane/plane_obj.h"

namespace qel {

class GlowObj : public PlaneObj {
 public:
  static const char kTypeName[];

  explicit GlowObj(uint32_t render_state) : PlaneObj(render_state) {}

  bool IsKindOf(const char* type_name) const override;
  const char* TypeName() const override { return kTypeName; }
  // PlaneObj::Update with the alpha times the intensity; an intensity of 0
  // makes the glow invisible without hiding it.
  void Update(const Matrix4* world, uint32_t colour, DrawPass* pass, float alpha) override;

  // The writer keeps it in [0, 1].
  float intensity = 1.0f;
};

}  // namespace qel
