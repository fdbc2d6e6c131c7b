// The swizzled element index written out bit by bit: the rule that the
// swizzled layout's writers and readers are held to in tests.
#pragma once

#include <algorithm>
#include <cstdint>

namespace qrt_test {

inline uint64_t ReferenceSwizzledIndex(uint32_t x, uint32_t y, uint32_t w, uint32_t h) {
  uint32_t m = 0;
  while ((2u << m) <= std::min(w, h)) ++m;
  uint64_t index = (uint64_t{x & ~(h - 1)} << m) | (uint64_t{y & ~(w - 1)} << m);
  for (uint32_t i = 0; i < m; ++i) {
    index |= uint64_t{(x >> i) & 1} << (2 * i + 1);
    index |= uint64_t{(y >> i) & 1} << (2 * i);
  }
  return index;
}

}  // namespace qrt_test
