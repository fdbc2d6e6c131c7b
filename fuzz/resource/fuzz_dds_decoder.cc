// The DDS reader on any input: the header, and the in-place entries, each
// of which must lie inside the input.
#include <cstddef>
#include <cstdint>

#include "fuzz/resource/fuzz_inplace_image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return fuzz::FuzzInPlace(data, size, 7);
}
