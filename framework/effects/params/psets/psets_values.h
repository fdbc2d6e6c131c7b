// A values set: the value objects of one group's values class, with the
// list of the declared ones, the set's running transition and its name.
//
// A declared set (a group's default set, a renderer's live set, a preset
// builder's working set) gives each member a record and lists it in
// declaration order; the set-wide operations below walk that list. A preset
// set is not declared: its list is empty, its members are plain storage, and
// only their cached values matter (the set operations leave it unchanged).
//
// The concrete classes are PsetsValuesOf<Members> (psets_values_of.h).
#pragma once

#include <cstdint>

#include "framework/effects/params/psets/psets_link.h"
#include "framework/effects/params/psets/psets_types.h"
#include "framework/runtime/containers/array.h"
#include "framework/runtime/heap/global_heap.h"
#include "framework/runtime/string/string.h"

namespace qel {

class PsetsValue;

// The name a values set carries: the part of a qualified group name after
// its last ':' (the whole name when it has none; empty when ':' ends it).
void StripGroupPrefix(String* out, const String& group_name);

class PsetsValues : public PsetsLink<PsetsValues>, public GlobalHeapObject {
 public:
  // Frees the list and the name and, when the set is bound to a group,
  // takes it out of that group's bound list (a set whose group died first
  // has cleared links and touches nothing).
  virtual ~PsetsValues();
  PsetsValues(const PsetsValues&) = delete;
  PsetsValues& operator=(const PsetsValues&) = delete;

  // destination.Assign(*this) for a destination of the same class; a set of
  // another class is left alone.
  virtual void CopyTo(PsetsValues& destination) const = 0;

  // The class's group name (its address is the class's identity).
  const char* ClassName() const { return class_name_; }
  const String& Name() const { return name_; }
  const PsetsTransition& Transition() const { return transition_; }

  // The declared values, in declaration order.
  int32_t ValueCount() const { return values_.Count(); }
  PsetsValue* ValueAt(int32_t index) const { return values_[index]; }
  // Appends a value that was just declared into this set; a full list grows
  // by 10 entries.
  void AddValue(PsetsValue* value);

  // CopySlot(destination, source) on every listed value, in list order.
  void CopySlots(PsetsCopy destination, PsetsCopy source);
  // Starts a transition towards the values already loaded into Target:
  // elapsed and delay 0, active, and Start = Current in every value.
  // Starting again while one runs restarts it from the current values.
  void StartTransition(int32_t curve, float duration, float factor);
  // One step: 0 when no transition is active. Otherwise adds `dt` to the
  // elapsed time, steps every value, ends the transition once the elapsed
  // time has reached the duration (wherever a fixed-factor value then is)
  // and answers 1, also on that last step.
  int32_t AdvanceTransition(float dt);
  // Blend(t) on every listed value; t is not clamped.
  void BlendAll(float t);

  // Write the given floats into the cached value of the first listed value
  // of that name (strcmp), at most as many as the value holds. No clamp, no
  // record change: working sets are filled this way before they are copied
  // into presets. An unknown (or null) name changes nothing.
  void SetFloat(const char* name, float x);
  void SetVec2(const char* name, float x, float y);
  void SetVec3(const char* name, float x, float y, float z);
  void SetVec4(const char* name, float x, float y, float z, float w);

 protected:
  explicit PsetsValues(const char* class_name);

 private:
  void SetByName(const char* name, const float* lanes, int32_t count);

  Array<PsetsValue*> values_;
  PsetsTransition transition_;
  String name_;
  const char* class_name_;
};

}  // namespace qel
