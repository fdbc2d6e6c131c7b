// The list of per-state entries a button class keeps for its states (its
// hook of slot 72 stores them): each entry names a state and holds its
// values. A copy has its own name.
#pragma once

#include <cstdint>

#include "framework/runtime/containers/sentinel_list.h"
#include "framework/runtime/string/string.h"

namespace qel::widget {

struct StateEntry {
  uint32_t key = 0;
  uint32_t state_index = 0;
  String name;
  uint32_t values[9] = {};
};

// PushBack answers the new count (0 when the entry could not be added).
using StateEntryList = SentinelList<StateEntry>;

}  // namespace qel::widget
