// The target and callback lists of resource records and widgets.
#pragma once

#include <cstdint>

#include "framework/runtime/containers/array.h"

namespace qel {

// Two plain words (for instance a function and its argument word). The array
// neither owns nor releases what they point to.
struct CallbackEntry {
  uintptr_t first;
  uintptr_t second;
  friend bool operator==(const CallbackEntry&, const CallbackEntry&) = default;
};

// A growable array of CallbackEntry with the shared growth rule: Reserve sets
// the capacity exactly; Erase removes [first, last) and, when more than 20
// slots are then free, gives back one step of 10.
class CallbackArray final : public Array<CallbackEntry> {
 public:
  // Answers the index of `first` (in the possibly new block), or -1 for a
  // range outside [0, count].
  int32_t Erase(int32_t first, int32_t last) { return EraseRange(first, last); }
};

}  // namespace qel
