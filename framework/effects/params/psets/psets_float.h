// A float parameter. It also serves angles (Angle, AngleLerp, Degrees) and
// switches (Switch).
#pragma once

#include "framework/effects/params/psets/psets_lane_value.h"

namespace qel {

class PsetsFloat final : public PsetsLaneValue<float, 1> {
 public:
  PsetsFloat() = default;

  // Writes a new range into Min and Max. Current, the cache and the flags
  // stay as they are, so the range applies from the next store. Nothing
  // without a record.
  void SetRange(float min, float max);
};

inline void DeclarePsetsFloat(PsetsFloat* value, PsetsValues* set, const char* name,
                              uint32_t flags, float initial, float min, float max) {
  value->DeclareRanged(set, name, flags, initial, min, max);
}

}  // namespace qel
