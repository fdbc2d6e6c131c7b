// Presets written in code: a renderer lists a key's values as rows (a name
// and one to four floats), writes them into a group's working set by name
// and stores that set under the key. Names the set does not hold are
// ignored, as the setters ignore them.
#pragma once

#include <cstdint>
#include <span>

#include "framework/effects/params/psets/psets_group.h"
#include "framework/effects/params/psets/psets_values.h"
#include "framework/runtime/string/string.h"

namespace qel {

struct PsetsPresetRow {
  const char* name;
  int32_t lanes;  // 1 to 4
  float v[4];
};

// Each row through SetFloat, SetVec2, SetVec3 or SetVec4 by its lane count.
inline void WritePresetRows(PsetsValues* set, std::span<const PsetsPresetRow> rows) {
  for (const PsetsPresetRow& r : rows) {
    switch (r.lanes) {
      case 1: set->SetFloat(r.name, r.v[0]); break;
      case 2: set->SetVec2(r.name, r.v[0], r.v[1]); break;
      case 3: set->SetVec3(r.name, r.v[0], r.v[1], r.v[2]); break;
      default: set->SetVec4(r.name, r.v[0], r.v[1], r.v[2], r.v[3]); break;
    }
  }
}

// Copies the group's working set into its preset of `key`, made when
// missing (when the heap has no room the working set stays the only copy).
inline void StoreWorkingSetAsPreset(PsetsGroup* group, const char* key) {
  PsetsValues* working = group->GetDefaultValues();
  PsetsValues* preset = group->GetValues(String(key), true);
  if (preset != working) working->CopyTo(*preset);
}

}  // namespace qel
