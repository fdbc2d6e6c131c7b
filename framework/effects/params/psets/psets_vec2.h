// A two-float parameter (an angle pair such as theta_phi, or a pair of
// factors such as edge_fog), clamped and interpolated per component.
#pragma once

#include "framework/effects/params/psets/psets_lane_value.h"

namespace qel {

class PsetsVec2 final : public PsetsLaneValue<Vector2, 2> {
 public:
  PsetsVec2() = default;
};

inline void DeclarePsetsVec2(PsetsVec2* value, PsetsValues* set, const char* name,
                             uint32_t flags, const Vector2& initial, const Vector2& min,
                             const Vector2& max) {
  value->DeclareRanged(set, name, flags, initial, min, max);
}

}  // namespace qel
