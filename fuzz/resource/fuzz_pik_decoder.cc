// The PIK reader on any input: the chunk walk, the header and the in-place
// entries. Every entry handed out must lie inside the input, and a failed
// open or decode leave its code.
#include <cstddef>
#include <cstdint>

#include "fuzz/resource/fuzz_inplace_image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return fuzz::FuzzInPlace(data, size, 6);
}
