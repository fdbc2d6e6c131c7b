// The TIFF decoder on any input: the header read, the whole decode, and a
// clipped, scaled decode, from memory or through a File (see
// image_fuzz_body.h for the input's layout).
#include <cstddef>
#include <cstdint>

#include "fuzz/resource/image_fuzz_body.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return fuzz::FuzzImage(data, size, 3);
}
