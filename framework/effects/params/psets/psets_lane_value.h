// The four kinds that are interpolated lane by lane: PsetsFloat (one lane),
// PsetsVec2 (two), PsetsVec3 (four lanes of which three are compared) and
// PsetsColor (four).
//
// Their store clamps by the flags (while HasRange is set and RangeOff is
// not), writes Current and sets Changed when a compared lane differs from the
// previous Current. A float clamps the lower bound first,
// min(Max, max(Min, v)); the vector kinds clamp every stored lane, the upper
// bound first, max(min(v, Max), Min). The two orders differ only for a range
// whose bounds cross.
#pragma once

#include <cstdint>

#include "framework/effects/params/psets/psets_record_value.h"

namespace qel {

template <typename T, int kCompared>
class PsetsLaneValue : public PsetsRecordValue<T> {
 public:
  // Plain storage: the cache takes `value`. Declared: `value` goes through
  // the store into Current, and the cache follows Current.
  void SetClamped(const T& value);

  void CopySlot(PsetsCopy destination, PsetsCopy source) override;
  void Blend(float t) override;
  void StepAlong(const PsetsStepPlan& plan) override;
  PsetsData Data() override { return {this->cache_, kCompared}; }
  void NormalizeEditCopy() override;

  // The two declaration forms. With a set, every copy becomes `initial`;
  // the ranged form then sets Min and Max (both forced to [0, 1] lane-wise
  // by Switch) and adds HasRange; the unranged form clears HasRange and adds
  // Unbounded unless Curve or CurveEdit is given. Finally the cache takes
  // `initial` and, with a record, Current is stored through the store.
  void DeclareRanged(PsetsValues* set, const char* name, uint32_t flags, const T& initial,
                     const T& min, const T& max);
  void DeclareUnranged(PsetsValues* set, const char* name, uint32_t flags, const T& initial);

 protected:
  PsetsLaneValue() = default;

 private:
  using Base = PsetsRecordValue<T>;
  static constexpr int kLanes = Base::kLanes;

  // The store, into Current of the record.
  void Store(const float* value);
  void FinishDeclaration(const T& initial);
};

extern template class PsetsLaneValue<float, 1>;
extern template class PsetsLaneValue<Vector2, 2>;
extern template class PsetsLaneValue<Vector4, 3>;
extern template class PsetsLaneValue<Vector4, 4>;

}  // namespace qel
