// A named group of effect parameters: one values class, a default set, a
// preset per theme key and the live sets that renderers bound to it.
//
// How it works. Applying a key copies the key's preset (or, for a key
// without one, the default set) into one copy of every bound set; a
// transition loads the key into Target and lets every bound set step
// towards it frame by frame; a blend mixes the two blend ends of every
// bound set. Presets are made on first use of a key and live as long as the
// group. The bound sets belong to the renderers: the group only links them,
// in binding order, and clears their links when it dies first.
//
// The concrete classes are PsetsGroupOf<Values> (psets_group_of.h).
#pragma once

#include <cstdint>

#include "framework/effects/params/psets/psets_key_map.h"
#include "framework/effects/params/psets/psets_link.h"
#include "framework/effects/params/psets/psets_types.h"
#include "framework/effects/params/psets/psets_values.h"
#include "framework/runtime/heap/global_heap.h"
#include "framework/runtime/string/string.h"

namespace qel {

class PsetsGroup : public PsetsLink<PsetsGroup>, public GlobalHeapObject {
 public:
  // The preset set of `key` when there is one; otherwise, with `create`, a
  // new undeclared set entered under `key`; otherwise the default set.
  // Never null.
  virtual PsetsValues* GetValues(const String& key, bool create) = 0;
  virtual PsetsValues* GetDefaultValues() = 0;
  // Clears the links of every bound set (they live on with their
  // renderers), deletes every preset and leaves the Psets list it is on.
  virtual ~PsetsGroup();
  PsetsGroup(const PsetsGroup&) = delete;
  PsetsGroup& operator=(const PsetsGroup&) = delete;

  // For every bound set in binding order: Apply(copy, the key's preset, or
  // the default set when the key has none).
  virtual void ApplyKey(PsetsCopy copy, const String& key) = 0;
  // ApplyKey(Target, key), then StartTransition on every bound set.
  virtual void TransitionTo(const String& key, int32_t curve, float duration, float factor);
  // AdvanceTransition(dt) on every bound set.
  virtual void AdvanceTransition(float dt);
  // BlendAll(t) on every bound set.
  virtual void BlendAll(float t);

  // Deletes every preset set and empties the preset map; the default set
  // and the bound sets are not touched.
  void ClearPresets();

  const String& Name() const { return name_; }
  const String& Suffix() const { return suffix_; }
  const String& FullPath() const { return full_path_; }
  const String& RelativePath() const { return relative_path_; }
  // Stores the two path strings of the group's preset file; nothing opens
  // them.
  void SetPaths(const String& full_path, const String& relative_path);

  const PsetsPresetMap& Presets() const { return presets_; }
  // Bound sets, in binding order.
  int32_t BoundCount() const;

 protected:
  PsetsGroup(const char* name, const String& suffix);

  // Unlinks `set` from any bound list and appends it to this group's.
  void BindSet(PsetsValues* set);
  template <typename F>
  void ForEachBound(F f) {
    for (PsetsLink<PsetsValues>* link = bound_.next; link != &bound_; link = link->next) {
      f(static_cast<PsetsValues*>(link));
    }
  }

  PsetsPresetMap presets_;

 private:
  String name_;
  String suffix_;
  String full_path_;
  String relative_path_;
  PsetsLink<PsetsValues> bound_;  // head of the bound list
};

}  // namespace qel
