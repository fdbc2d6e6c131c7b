/*
 * Hashes a glyph run from its last character backwards, seeded with its length.
 */
#include "framework/drawobj/text/hash_text_id.h"

namespace qel {

uint32_t HashTextId(const char16_t* text, uint32_t count) {
  uint32_t hash = count;
  if (text == nullptr) return count == 0 ? 0 : hash;
  // For 20 units the step is 3: indices 19, 16, down to 1.
  const int64_t step = (count >> 3) + 1;
  for (int64_t i = static_cast<int64_t>(count) - 1; i >= 0; i -= step) {
    hash ^= (hash << 5) + (hash >> 2) + static_cast<uint16_t>(text[i]);
  }
  return hash;
}

}  // namespace qel
