#include "framework/effects/params/psets/psets_group.h"

namespace qel {

PsetsGroup::PsetsGroup(const char* name, const String& suffix) : name_(name), suffix_(suffix) {
  bound_.MakeHead();
}

PsetsGroup::~PsetsGroup() {
  bound_.DetachAll();
  ClearPresets();
  Unlink();
}

void PsetsGroup::TransitionTo(const String& key, int32_t curve, float duration, float factor) {
  ApplyKey(PsetsCopy::Target, key);
  ForEachBound([&](PsetsValues* set) { set->StartTransition(curve, duration, factor); });
}

void PsetsGroup::AdvanceTransition(float dt) {
  ForEachBound([&](PsetsValues* set) { (void)set->AdvanceTransition(dt); });
}

void PsetsGroup::BlendAll(float t) {
  ForEachBound([&](PsetsValues* set) { set->BlendAll(t); });
}

void PsetsGroup::ClearPresets() {
  for (PsetsPresetMap::Entry& entry : presets_) {
    delete entry.value;
    entry.value = nullptr;
  }
  presets_.Clear();
}

void PsetsGroup::SetPaths(const String& full_path, const String& relative_path) {
  full_path_ = full_path;
  relative_path_ = relative_path;
}

int32_t PsetsGroup::BoundCount() const {
  int32_t count = 0;
  for (const PsetsLink<PsetsValues>* link = bound_.next; link != &bound_; link = link->next) ++count;
  return count;
}

void PsetsGroup::BindSet(PsetsValues* set) { set->AppendTo(&bound_); }

}  // namespace qel
