/*
 * Orders keys by signed first byte, then by strcmp, so bytes above 0x7F come before ASCII.
 */
#include "framework/effects/params/psets/psets_key_map.h"

#include <cstring>

namespace qel {

int ComparePsetsKeys(const char* a, const char* b) {
  const auto first_a = static_cast<signed char>(a[0]);
  const auto first_b = static_cast<signed char>(b[0]);
  if (first_a != first_b) return first_a < first_b ? -1 : 1;
  return std::strcmp(a, b);
}

}  // namespace qel
