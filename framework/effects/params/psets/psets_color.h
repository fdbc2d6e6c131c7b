// A four-float parameter: a colour, or (with Curve) the four parameters of a
// cubic Hermite curve in the order start value, end value, start tangent,
// end tangent.
#pragma once

#include "framework/effects/params/psets/psets_lane_value.h"

namespace qel {

class PsetsColor final : public PsetsLaneValue<Vector4, 4> {
 public:
  PsetsColor() = default;
};

inline void DeclarePsetsColor(PsetsColor* value, PsetsValues* set, const char* name,
                              uint32_t flags, const Vector4& initial, const Vector4& min,
                              const Vector4& max) {
  value->DeclareRanged(set, name, flags, initial, min, max);
}
inline void DeclarePsetsColor(PsetsColor* value, PsetsValues* set, const char* name,
                              uint32_t flags, const Vector4& initial) {
  value->DeclareUnranged(set, name, flags, initial);
}

}  // namespace qel
