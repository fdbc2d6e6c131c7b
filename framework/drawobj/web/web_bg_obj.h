// WebBGObj: the background plane beside a page's web object. It repeats its
// texture 0 at the texture's own pixel size over whatever size it is given,
// and draws nothing (colour 0) until its first non-zero size.
#pragma once

#include <cstdint>

#include "framework/drawobj/plane/plane_obj.h"
#include "framework/runtime/maths/bounds4.h"

namespace qel {

class WebBGObj : public PlaneObj {
 public:
  static const char kTypeName[];

  explicit WebBGObj(uint32_t render_state);
  ~WebBGObj() override;

  bool IsKindOf(const char* type_name) const override;
  const char* TypeName() const override { return kTypeName; }
  // Nothing when x * y is 0; else the size, opaque white, repeat on both
  // axes and the region (0, 0, x, y) in texels.
  void SetSize(const Vector4& size) override;
  // The region of the rectangle in texels of texture 0, one texel per page
  // unit from the object's origin; nothing without texture 0 or for a
  // rectangle without size.
  void SetTexRegionFromBounds(const Bounds4& rect);
};

}  // namespace qel
