// A host without the SHA extensions' unit: never chosen (its processor
// features say so), but linked all the same.
#include <cstdlib>

#include "framework/runtime/hash/sha1_internal.h"

namespace qel::sha_internal {

void Sha1CompressShaNi(uint32_t* hash, const uint8_t* blocks, size_t count) { std::abort(); }

}  // namespace qel::sha_internal
