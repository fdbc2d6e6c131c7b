// Reads a whole file into a byte array.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/runtime/string/string.h"

namespace qel {

// 1 with the file's bytes in `array`; 0 for an empty name, a file that does
// not open and an empty file, with `array` untouched. A name with a device
// ("vs0:data/...") is read where that device lives on the host (a path the
// device folder refuses does not open); any other name is a host path. The
// option bytes are not used.
int32_t ReadFileToArray(std::vector<uint8_t>* array, const String& name, uint8_t option_a,
                        uint8_t option_b);

}  // namespace qel
