// The parameter sets of one effect renderer: its groups, its preset keys
// and the per-frame step.
//
// A renderer registers each group it owns (AddGroup), then its preset
// builder names the folders (SetFolder), adds every theme key (AddPreset,
// which makes the key's preset set in every group), fills the presets in
// code and applies the starting key (ApplyPreset). Every frame Update either
// re-applies the pinned key, while one is pinned, or advances the running
// transitions of every group. No file is read or written: the folders only
// form the groups' path names.
#pragma once

#include <cstdint>

#include "framework/effects/params/psets/psets_group.h"
#include "framework/effects/params/psets/psets_key_map.h"
#include "framework/effects/params/psets/psets_link.h"
#include "framework/runtime/string/string.h"

namespace qel {

// The file name of a group's presets: the group name, then "_" and the
// suffix when there is one, then ".txt", lower-cased ('A' to 'Z' only):
// "Lit" with the suffix "up" gives "lit_up.txt".
String MakePsetsFileName(const PsetsGroup& group);

class Psets {
 public:
  // `name` is the owning renderer's (for example "PanelRenderer").
  explicit Psets(const String& name);
  // Clears the links of the groups still listed (the groups are the
  // renderer's members, not the Psets').
  ~Psets();
  Psets(const Psets&) = delete;
  Psets& operator=(const Psets&) = delete;

  // Unlinks the group from any list and appends it: the list keeps the
  // order of registration.
  void AddGroup(PsetsGroup* group);
  // Records the key (once) and makes sure every group has a preset set for
  // it.
  void AddPreset(const String& key);
  // ApplyKey(Current, key) on every group, in list order.
  void ApplyPreset(const String& key);
  // Gives every group its paths: folder/sub/<file name> and sub/<file name>.
  void SetFolder(const String& folder, const String& sub);
  // While a key is pinned: ApplyKey(Current, pinned key) on every group, and
  // no transition advances. Otherwise AdvanceTransition(dt) on every group.
  void Update(float dt);

  // An empty key unpins.
  void SetPinnedKey(const String& key) { pinned_key_ = key; }
  const String& PinnedKey() const { return pinned_key_; }
  const String& Name() const { return name_; }
  const PresetKeySet& Keys() const { return keys_; }

  // The registered groups, in list order.
  template <typename F>
  void ForEachGroup(F f) {
    for (PsetsLink<PsetsGroup>* link = groups_.next; link != &groups_; link = link->next) {
      f(static_cast<PsetsGroup*>(link));
    }
  }

 private:
  PsetsLink<PsetsGroup> groups_;  // head of the group list
  String name_;
  PresetKeySet keys_;
  String pinned_key_;
};

}  // namespace qel
