// A rotation parameter: a unit quaternion (x, y, z, w). It has no range; its
// store normalises, and its blends and transitions run by spherical linear
// interpolation (the angle flags play no part).
//
// A value to be stored whose length is zero (or not a usable number) has no
// direction: the store then leaves Current and the cache as they were rather
// than divide by it.
#pragma once

#include "framework/effects/params/psets/psets_record_value.h"

namespace qel {

class PsetsVec4 final : public PsetsRecordValue<Quaternion> {
 public:
  // The cache starts as the identity quaternion.
  PsetsVec4();

  // Plain storage: the cache takes `value` as it is. Declared: the
  // normalised value goes into Current and the cache.
  void SetClamped(const Quaternion& value);

  void CopySlot(PsetsCopy destination, PsetsCopy source) override;
  void Blend(float t) override;
  void StepAlong(const PsetsStepPlan& plan) override;
  PsetsData Data() override { return {cache_, kLanes}; }
  // The edit copy of a rotation is kept as it is.
  void NormalizeEditCopy() override {}

  // Always unranged: with a set, every copy becomes `initial`, HasRange is
  // cleared and Unbounded added (unless Curve or CurveEdit is given); then
  // the cache takes `initial` and, with a record, Current is stored
  // normalised.
  void DeclareUnranged(PsetsValues* set, const char* name, uint32_t flags,
                       const Quaternion& initial);

 private:
  // The normalising store into Current.
  void Store(const Quaternion& value);
};

inline void DeclarePsetsVec4(PsetsVec4* value, PsetsValues* set, const char* name,
                             uint32_t flags, const Quaternion& initial) {
  value->DeclareUnranged(set, name, flags, initial);
}

}  // namespace qel
