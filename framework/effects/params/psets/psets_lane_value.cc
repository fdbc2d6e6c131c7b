/*
 * Stores, copies, blends and steps values made of one, two or four float lanes. Once a record
 * exists, new values for Current pass through Store, which clamps them and notes a change, and
 * RefreshCache then copies Current into the cache that Value reads. A value without a record lives
 * in the cache alone, and the operations on copies return at once. A declaration makes the record,
 * sets its bounds and stores the initial value last, so that the clamp sees the final range.
 */
#include "framework/effects/params/psets/psets_lane_value.h"

#include <algorithm>
#include <cmath>

#include "framework/effects/params/psets/psets_transition_curve.h"
#include "framework/runtime/maths/maths_angle.h"

namespace qel {

namespace {

// The angle interpolation of one kind, lane by lane along the shorter arc;
// a three-vector's fourth lane becomes 0.
template <int kLanes, int kCompared>
void LerpAngleLanes(const float* a, const float* b, float t, float* out) {
  if constexpr (kLanes == 1) {
    out[0] = LerpAngle(a[0], b[0], t);
  } else if constexpr (kLanes == 2) {
    PsetsLanes<Vector2>::Write(
        LerpAngleVec2(PsetsLanes<Vector2>::Read(a), PsetsLanes<Vector2>::Read(b), t), out);
  } else if constexpr (kCompared == 3) {
    PsetsLanes<Vector4>::Write(
        LerpAngleVec3(PsetsLanes<Vector4>::Read(a), PsetsLanes<Vector4>::Read(b), t), out);
  } else {
    PsetsLanes<Vector4>::Write(
        LerpAngleVec4(PsetsLanes<Vector4>::Read(a), PsetsLanes<Vector4>::Read(b), t), out);
  }
}

// a + (b - a) * t, or along the shorter arc for AngleLerp values (held in
// degrees with Degrees: converted to radians and back).
template <int kLanes, int kCompared>
void Interpolate(uint32_t flags, const float* a, const float* b, float t, float* out) {
  if ((flags & PsetsFlag::AngleLerp) == 0) {
    for (int i = 0; i < kLanes; ++i) out[i] = a[i] + (b[i] - a[i]) * t;
    return;
  }
  if ((flags & PsetsFlag::Degrees) == 0) {
    LerpAngleLanes<kLanes, kCompared>(a, b, t, out);
    return;
  }
  // The inputs are converted in local arrays because a and b point at record slots that must stay
  // in degrees. From 350 to 10 degrees the way is 20 degrees through 360, not 340 back.
  float ra[kLanes];
  float rb[kLanes];
  for (int i = 0; i < kLanes; ++i) {
    ra[i] = a[i] * kPsetsDegreesToRadians;
    rb[i] = b[i] * kPsetsDegreesToRadians;
  }
  LerpAngleLanes<kLanes, kCompared>(ra, rb, t, out);
  for (int i = 0; i < kLanes; ++i) out[i] *= kPsetsRadiansToDegrees;
}

}  // namespace

template <typename T, int kCompared>
void PsetsLaneValue<T, kCompared>::Store(const float* value) {
  auto* record = this->record_;
  float v[kLanes];
  // Clamping works on a local copy, since value may point at another slot of the same record, as
  // in CopySlot, and that slot must keep its number.
  for (int i = 0; i < kLanes; ++i) v[i] = value[i];
  if ((record->flags & (PsetsFlag::HasRange | PsetsFlag::RangeOff)) == PsetsFlag::HasRange) {
    const float* lo = this->Lanes(PsetsCopy::Min);
    const float* hi = this->Lanes(PsetsCopy::Max);
    if constexpr (kLanes == 1) {
      // With Min 5, Max 3 and v 4 this gives 3, while the vector branch gives 5.
      v[0] = std::min(hi[0], std::max(lo[0], v[0]));
    } else {
      for (int i = 0; i < kLanes; ++i) v[i] = std::max(std::min(v[i], hi[i]), lo[i]);
    }
  }
  float* current = this->Lanes(PsetsCopy::Current);
  bool changed = false;
  // The comparison has to come before Current is overwritten. A three-vector's fourth lane is
  // written below but does not count as a change.
  for (int i = 0; i < kCompared; ++i) changed |= current[i] != v[i];
  for (int i = 0; i < kLanes; ++i) current[i] = v[i];
  if (changed) record->flags |= PsetsFlag::Changed;
}

template <typename T, int kCompared>
void PsetsLaneValue<T, kCompared>::SetClamped(const T& value) {
  PsetsLanes<T>::Write(value, this->cache_);
  if (this->record_ == nullptr) return;
  float lanes[kLanes];
  PsetsLanes<T>::Write(value, lanes);
  Store(lanes);
  this->RefreshCache();
}

template <typename T, int kCompared>
void PsetsLaneValue<T, kCompared>::CopySlot(PsetsCopy destination, PsetsCopy source) {
  if (this->record_ == nullptr) return;
  if (destination == PsetsCopy::Current) {
    Store(this->Lanes(source));
  } else {
    this->CopyLanes(destination, source);
  }
  // This runs for every destination, so a number written straight into the cache through Data is
  // replaced by Current even when only Target was filled.
  this->RefreshCache();
}

template <typename T, int kCompared>
void PsetsLaneValue<T, kCompared>::Blend(float t) {
  if (this->record_ == nullptr) return;
  const float* from = this->Lanes(PsetsCopy::BlendFrom);
  const float* to = this->Lanes(PsetsCopy::BlendTo);
  float v[kLanes];
  // The blend is linear even for AngleLerp values: 350 to 10 at t 0.5 gives 180. t is not limited
  // here, so only an applied range bounds the result.
  for (int i = 0; i < kLanes; ++i) v[i] = from[i] + (to[i] - from[i]) * t;
  Store(v);
  this->RefreshCache();
}

template <typename T, int kCompared>
void PsetsLaneValue<T, kCompared>::StepAlong(const PsetsStepPlan& plan) {
  if (this->record_ == nullptr) return;
  const float* current = this->Lanes(PsetsCopy::Current);
  const float* target = this->Lanes(PsetsCopy::Target);
  bool at_target = true;
  // A value already at Target is left there, even when the plan says Start.
  for (int i = 0; i < kCompared; ++i) at_target &= current[i] == target[i];
  if (!at_target) {
    const uint32_t flags = this->record_->flags;
    float v[kLanes];
    switch (plan.kind) {
      case PsetsStepPlan::Kind::kTarget:
        Store(target);
        break;
      case PsetsStepPlan::Kind::kStart:
        Store(this->Lanes(PsetsCopy::Start));
        break;
      case PsetsStepPlan::Kind::kFromCurrent:
        // With factor 0.9 and no clamping, a value going from 0 to 10 reaches 9, then 9.9.
        Interpolate<kLanes, kCompared>(flags, current, target, plan.t, v);
        Store(v);
        break;
      case PsetsStepPlan::Kind::kFromStart:
        Interpolate<kLanes, kCompared>(flags, this->Lanes(PsetsCopy::Start), target, plan.t, v);
        Store(v);
        break;
    }
  }
  this->RefreshCache();
}

template <typename T, int kCompared>
void PsetsLaneValue<T, kCompared>::NormalizeEditCopy() {
  auto* record = this->record_;
  if (record == nullptr || (record->flags & PsetsFlag::KeepEdit) != 0) return;
  const uint32_t flags = record->flags;
  float* edit = this->Lanes(PsetsCopy::Edit);
  if constexpr (kLanes == 1) {
    if ((flags & PsetsFlag::Switch) != 0) {
      // Switch wins over the other bits, and exactly 0.5 becomes 0.
      edit[0] = edit[0] > 0.5f ? 1.0f : 0.0f;
    } else if ((flags & (PsetsFlag::Integer | PsetsFlag::Whole)) != 0) {
      edit[0] = std::trunc(edit[0]);
    } else if ((flags & PsetsFlag::Angle) != 0) {
      // The value stays in radians; the pass through degrees can change it only by float rounding.
      edit[0] = edit[0] * kPsetsRadiansToDegrees * kPsetsDegreesToRadians;
    }
  } else if constexpr (kLanes == 2) {
    const uint32_t convert = PsetsFlag::EditConvert | PsetsFlag::Angle;
    if ((flags & convert) == convert) {
      for (int i = 0; i < kLanes; ++i) {
        edit[i] = edit[i] * kPsetsRadiansToDegrees * kPsetsDegreesToRadians;
      }
    }
  }
  // Three-vectors and colours keep their edit copy as it is.
}

template <typename T, int kCompared>
void PsetsLaneValue<T, kCompared>::FinishDeclaration(const T& initial) {
  PsetsLanes<T>::Write(initial, this->cache_);
  if (this->record_ == nullptr) return;
  // CreateRecord has already put initial into Current, so an initial within the range leaves
  // Changed clear, while 5 in a range of 0 to 1 is stored as 1 and sets it.
  Store(this->cache_);
  this->RefreshCache();
}

template <typename T, int kCompared>
void PsetsLaneValue<T, kCompared>::DeclareRanged(PsetsValues* set, const char* name,
                                                 uint32_t flags, const T& initial, const T& min,
                                                 const T& max) {
  this->CreateRecord(set, name, flags | PsetsFlag::HasRange, initial);
  if (this->record_ != nullptr) {
    float* lo = this->Lanes(PsetsCopy::Min);
    float* hi = this->Lanes(PsetsCopy::Max);
    PsetsLanes<T>::Write(min, lo);
    PsetsLanes<T>::Write(max, hi);
    if ((flags & PsetsFlag::Switch) != 0) {
      for (int i = 0; i < kLanes; ++i) {
        lo[i] = 0.0f;
        hi[i] = 1.0f;
      }
    }
  }
  FinishDeclaration(initial);
}

template <typename T, int kCompared>
void PsetsLaneValue<T, kCompared>::DeclareUnranged(PsetsValues* set, const char* name,
                                                   uint32_t flags, const T& initial) {
  this->CreateRecord(set, name, Base::UnrangedFlags(flags), initial);
  FinishDeclaration(initial);
}

// The member bodies live here and the header declares these instances extern, so a new kind needs
// a line in both places.
template class PsetsLaneValue<float, 1>;
template class PsetsLaneValue<Vector2, 2>;
template class PsetsLaneValue<Vector4, 3>;
template class PsetsLaneValue<Vector4, 4>;

}  // namespace qel
