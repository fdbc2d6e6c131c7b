// The progress bar's draw objects, planes that behave as PlaneObj except:
//
// - BarObj draws a bar whose texture is divided into a fixed left end, a
//   stretched middle and a fixed right end. When the bar is narrower than
//   its two ends, the ends shrink in proportion for this object's mesh: the
//   texture's ratios are scaled around one mesh rebuild and put back, so
//   the texture itself is left as it was. The full ends return, with one
//   rebuild, once the bar is wide enough again.
// - GlowObj scales its opacity by an intensity in [0, 1] that the progress
//   bar writes, so the glow fades in as the bar grows and out after a flare.
// - ProgressSignalObj is a GlowObj drawn by the one ProgressSignalDrawer,
//   which runs its texture along the bar by the texture region the bar
//   sets (offset and width).
//
// Main-loop thread only.
#pragma once

#include <cstdint>

#include "framework/drawobj/plane/plane_obj.h"

namespace qel {

class BarObj : public PlaneObj {
 public:
  static const char kTypeName[];

  explicit BarObj(uint32_t render_state) : PlaneObj(render_state) {}

  bool IsKindOf(const char* type_name) const override;
  const char* TypeName() const override { return kTypeName; }
  void Update(const Matrix4* world, uint32_t colour, DrawPass* pass, float alpha) override;

  bool ends_shrunk() const { return ends_shrunk_ != 0; }

 private:
  uint8_t ends_shrunk_ = 0;
};

}  // namespace qel
