// The group class of one values class.
#pragma once

#include "framework/effects/params/psets/psets_group.h"

namespace qel {

template <typename Values>
class PsetsGroupOf final : public PsetsGroup {
 public:
  using ValuesType = Values;

  // Named after the values class's group; `suffix` only goes into the
  // group's file names. The default set is declared.
  explicit PsetsGroupOf(const String& suffix)
      : PsetsGroup(Values::kGroupName, suffix), default_values_(true) {}
  // The default set goes before the presets are deleted.
  ~PsetsGroupOf() override = default;

  // As PsetsGroup::GetValues, typed. When the heap has no room for a new
  // preset the default set is answered and nothing is entered.
  Values* GetValues(const String& key, bool create) override {
    if (PsetsPresetMap::Entry* entry = presets_.Find(key.CStr())) {
      return static_cast<Values*>(entry->value);
    }
    if (!create) return &default_values_;
    GlobalPtr<Values> made = MakeGlobal<Values>(false);
    if (made == nullptr) return &default_values_;
    Values* preset = made.Detach();
    PsetsValues** slot = presets_.FindOrInsert(key);
    if (slot == nullptr) {
      delete preset;
      return &default_values_;
    }
    *slot = preset;
    return preset;
  }
  Values* GetDefaultValues() override { return &default_values_; }

  void ApplyKey(PsetsCopy copy, const String& key) override {
    const PsetsPresetMap::Entry* entry = presets_.Find(key.CStr());
    const Values& source = entry != nullptr ? *static_cast<const Values*>(entry->value)
                                            : default_values_;
    ForEachBound([&](PsetsValues* set) { static_cast<Values*>(set)->Apply(copy, source); });
  }

  // Links a live set of this group's class at the end of the bound list
  // (after unlinking it from any other).
  void Bind(Values* set) { BindSet(set); }

 private:
  Values default_values_;
};

// A renderer's pair of a group and the live set it binds to it. The set is
// destroyed first (which unbinds it), then the group.
template <typename Group>
struct PsetsBoundPair {
  explicit PsetsBoundPair(const String& suffix) : group(suffix), values(true) {
    group.Bind(&values);
  }
  Group group;
  typename Group::ValuesType values;
};

}  // namespace qel
