/*
 * Carries out the set-wide operations by walking one list of value pointers and calling the same
 * virtual method on each. A transition runs from StartTransition, which snapshots Current into
 * Start, through repeated AdvanceTransition calls until the elapsed time reaches the duration.
 * Nothing here fills Target, so the caller loads it before the first step.
 */
#include "framework/effects/params/psets/psets_values.h"

#include <algorithm>
#include <cstring>

#include "framework/effects/params/psets/psets_value.h"

namespace qel {

void StripGroupPrefix(String* out, const String& group_name) {
  const char colon = ':';
  // The last colon decides: for "a::b" the index is 2 and the copy starts at 3, which gives "b".
  const int32_t at = group_name.ReverseFind(&colon, kStringEnd, 1);
  if (at < 0) {
    out->Assign(group_name);
    return;
  }
  out->AssignSubstr(group_name, static_cast<uint32_t>(at) + 1, kStringEnd);
}

PsetsValues::PsetsValues(const char* class_name) : class_name_(class_name) {
  StripGroupPrefix(&name_, String(class_name));
}

PsetsValues::~PsetsValues() { Unlink(); }

void PsetsValues::AddValue(PsetsValue* value) { (void)values_.PushBack(value); }

void PsetsValues::CopySlots(PsetsCopy destination, PsetsCopy source) {
  for (PsetsValue* value : values_) value->CopySlot(destination, source);
}

void PsetsValues::StartTransition(int32_t curve, float duration, float factor) {
  transition_.duration = duration;
  transition_.curve = curve;
  transition_.factor = factor;
  transition_.elapsed = 0.0f;
  transition_.delay = 0.0f;
  transition_.active = 1;
  CopySlots(PsetsCopy::Start, PsetsCopy::Current);
}

int32_t PsetsValues::AdvanceTransition(float dt) {
  if (transition_.active == 0) return 0;
  // Time is added before the plan is made, so the first step already lies dt into the curve.
  transition_.elapsed += dt;
  // One plan serves every value: they all share the set's timing.
  const PsetsStepPlan plan =
      PlanTransitionStep(transition_, transition_.curve, transition_.factor);
  for (PsetsValue* value : values_) value->StepAlong(plan);
  if (transition_.elapsed >= transition_.duration) transition_.active = 0;
  return 1;
}

void PsetsValues::BlendAll(float t) {
  for (PsetsValue* value : values_) value->Blend(t);
}

void PsetsValues::SetByName(const char* name, const float* lanes, int32_t count) {
  if (name == nullptr) return;
  for (PsetsValue* value : values_) {
    if (std::strcmp(value->Name(), name) != 0) continue;
    const PsetsData data = value->Data();
    // The smaller count wins: SetVec4 on a two-float value writes x and y only, and SetFloat on a
    // four-float value leaves the other three lanes alone. The write reaches only the cache, so on
    // a value with a record the next refresh, for example through CopySlots, replaces it with
    // Current.
    std::copy_n(lanes, std::min(count, data.count), data.data);
    return;
  }
}

void PsetsValues::SetFloat(const char* name, float x) {
  const float lanes[] = {x};
  SetByName(name, lanes, 1);
}

void PsetsValues::SetVec2(const char* name, float x, float y) {
  const float lanes[] = {x, y};
  SetByName(name, lanes, 2);
}

void PsetsValues::SetVec3(const char* name, float x, float y, float z) {
  const float lanes[] = {x, y, z};
  SetByName(name, lanes, 3);
}

void PsetsValues::SetVec4(const char* name, float x, float y, float z, float w) {
  const float lanes[] = {x, y, z, w};
  SetByName(name, lanes, 4);
}

}  // namespace qel
