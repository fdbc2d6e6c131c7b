// A list of 8-byte values addressed by index (the value slots of a property
// store: a 64-bit key, a pointer). It grows on demand with zero values and
// follows the growth rule of the framework's arrays (array.h).
#pragma once

#include <cstdint>

#include "framework/runtime/containers/array.h"

namespace qel {

class PropertyList {
 public:
  // Stores `value` at `index`, first growing the list to index + 1 with zero
  // values when it is not that long. False (and nothing changed) for a
  // negative index or when the list cannot grow.
  [[nodiscard]] bool SetAt(int32_t index, uint64_t value) {
    if (index < 0) return false;
    if (index >= values_.Count() && !values_.Resize(index + 1, 0)) return false;
    values_[index] = value;
    return true;
  }

  // The value at `index`; 0 for an index outside the list.
  uint64_t At(int32_t index) const {
    return index >= 0 && index < values_.Count() ? values_[index] : 0;
  }

  int32_t Count() const { return values_.Count(); }
  int32_t Capacity() const { return values_.Capacity(); }
  bool IsEmpty() const { return values_.IsEmpty(); }
  // Frees the values and their block.
  void Clear() { values_.Destroy(); }

 private:
  Array<uint64_t> values_;
};

}  // namespace qel
