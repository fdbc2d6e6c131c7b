// One named, tweakable effect parameter.
//
// How it works. A value object holds its cached current value (the floats
// the renderers read while drawing) and, once declared into a values set, a
// record: the value's static name, its flag word and ten copies of the value
// (PsetsCopy). The record is the value's own and dies with it. A value
// without a record is plain storage (the preset sets are made of such
// values): every operation that needs the record does nothing there, and its
// name is "". With a record, Current and the cache agree after every
// operation.
//
// The five kinds: PsetsFloat, PsetsVec2, PsetsVec3 (three floats compared,
// a fourth carried along), PsetsColor (four floats) and PsetsVec4 (a unit
// quaternion, always normalised, never clamped).
#pragma once

#include <cstdint>

#include "framework/effects/params/psets/psets_transition_curve.h"
#include "framework/effects/params/psets/psets_types.h"

namespace qel {

class PsetsValue {
 public:
  virtual ~PsetsValue() = default;
  PsetsValue(const PsetsValue&) = delete;
  PsetsValue& operator=(const PsetsValue&) = delete;

  // Copies copy `source` into copy `destination`; into Current it goes
  // through the kind's store. Then the cache is refreshed.
  virtual void CopySlot(PsetsCopy destination, PsetsCopy source) = 0;
  // Stores BlendFrom + (BlendTo - BlendFrom) * t (quaternions: slerp).
  virtual void Blend(float t) = 0;
  // One step of the set's running transition (curve 1: a fixed fraction of
  // the remaining way; 0: smoothstep over the timing; others: linear): a
  // value already at its Target (compared lanes) only refreshes its cache;
  // any other goes where the plan of the step says, through its store.
  virtual void StepTransition(const PsetsTransition& timing, int32_t curve, float factor) {
    StepAlong(PlanTransitionStep(timing, curve, factor));
  }
  // The same step with its plan made: a set plans once for all its values.
  virtual void StepAlong(const PsetsStepPlan& plan) = 0;
  // The record's name, or "" without a record.
  virtual const char* Name() const = 0;
  // The cached floats: 1, 2, 3, 4 or 4 of them by kind.
  virtual PsetsData Data() = 0;
  // Normalises the Edit copy by the flags (nothing with KeepEdit).
  virtual void NormalizeEditCopy() = 0;
  // The record's flag word; 0 for a value without a record.
  virtual uint32_t Flags() const = 0;

 protected:
  PsetsValue() = default;
};

}  // namespace qel
