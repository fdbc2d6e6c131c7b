// A three-float parameter held in four lanes. The fourth lane is stored,
// clamped and interpolated with the others but is never compared: a store
// that changes only it does not set Changed, and a transition whose Target
// differs from Current only there does not step.
#pragma once

#include "framework/effects/params/psets/psets_lane_value.h"

namespace qel {

class PsetsVec3 final : public PsetsLaneValue<Vector4, 3> {
 public:
  PsetsVec3() = default;
};

inline void DeclarePsetsVec3(PsetsVec3* value, PsetsValues* set, const char* name,
                             uint32_t flags, const Vector4& initial, const Vector4& min,
                             const Vector4& max) {
  value->DeclareRanged(set, name, flags, initial, min, max);
}
inline void DeclarePsetsVec3(PsetsVec3* value, PsetsValues* set, const char* name,
                             uint32_t flags, const Vector4& initial) {
  value->DeclareUnranged(set, name, flags, initial);
}

}  // namespace qel
