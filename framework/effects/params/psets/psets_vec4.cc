/*
 * Keeps a declared rotation at unit length by sending copies, blends and transition steps that end
 * in Current through one normalising store, and then refreshing the cache from the record. Without
 * a record only the cache exists, so copying, blending and stepping return at once.
 */
#include "framework/effects/params/psets/psets_vec4.h"

#include <cmath>

#include "framework/effects/params/psets/psets_transition_curve.h"

namespace qel {

PsetsVec4::PsetsVec4() {
  PsetsLanes<Quaternion>::Write(Quaternion::Identity(), cache_);
}

void PsetsVec4::Store(const Quaternion& value) {
  // For (0, 0, 0, 2) the dot product is 4 and the inverse 0.5, so (0, 0, 0, 1) is stored.
  const float inverse = 1.0f / std::sqrt(Dot(value, value));
  // Zero length (or an infinite or NaN one): no rotation to keep.
  if (!(inverse > 0.0f) || !std::isfinite(inverse)) return;
  float n[kLanes];
  PsetsLanes<Quaternion>::Write(value, n);
  for (float& lane : n) lane *= inverse;
  float* current = Lanes(PsetsCopy::Current);
  bool changed = false;
  for (int i = 0; i < kLanes; ++i) {
    // The comparison is exact, so even a rounding difference raises Changed. This store never
    // clears the flag.
    changed |= current[i] != n[i];
    current[i] = n[i];
  }
  if (changed) record_->flags |= PsetsFlag::Changed;
}

void PsetsVec4::SetClamped(const Quaternion& value) {
  if (record_ == nullptr) {
    PsetsLanes<Quaternion>::Write(value, cache_);
    return;
  }
  Store(value);
  RefreshCache();
}

void PsetsVec4::CopySlot(PsetsCopy destination, PsetsCopy source) {
  if (record_ == nullptr) return;
  if (destination == PsetsCopy::Current) {
    Store(CopyValue(source));
  } else {
    // Copies other than Current are not normalised here; that happens when they are next stored
    // into Current.
    CopyLanes(destination, source);
  }
  RefreshCache();
}

void PsetsVec4::Blend(float t) {
  if (record_ == nullptr) return;
  Store(Quaternion::Slerp(CopyValue(PsetsCopy::BlendFrom), CopyValue(PsetsCopy::BlendTo), t,
                          kPsetsSlerpThreshold));
  RefreshCache();
}

void PsetsVec4::StepAlong(const PsetsStepPlan& plan) {
  if (record_ == nullptr) return;
  const Quaternion current = CopyValue(PsetsCopy::Current);
  const Quaternion target = CopyValue(PsetsCopy::Target);
  if (!(current == target)) {
    switch (plan.kind) {
      case PsetsStepPlan::Kind::kTarget:
        Store(target);
        break;
      case PsetsStepPlan::Kind::kStart:
        Store(CopyValue(PsetsCopy::Start));
        break;
      case PsetsStepPlan::Kind::kFromCurrent:
        // Measured from Current, t is a fraction of the way that remains, so repeated steps close
        // in on Target. Measured from Start, as in the next case, it is a fraction of the whole
        // way.
        Store(Quaternion::Slerp(current, target, plan.t, kPsetsSlerpThreshold));
        break;
      case PsetsStepPlan::Kind::kFromStart:
        Store(Quaternion::Slerp(CopyValue(PsetsCopy::Start), target, plan.t, kPsetsSlerpThreshold));
        break;
    }
  }
  RefreshCache();
}

void PsetsVec4::DeclareUnranged(PsetsValues* set, const char* name, uint32_t flags,
                                const Quaternion& initial) {
  CreateRecord(set, name, UnrangedFlags(flags), initial);
  PsetsLanes<Quaternion>::Write(initial, cache_);
  if (record_ == nullptr) return;
  // The record starts with `initial` as given in every copy, and this store normalises Current
  // alone.
  Store(initial);
  RefreshCache();
}

}  // namespace qel
