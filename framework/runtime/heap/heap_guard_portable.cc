// The block check's guard test in plain C++, for any host.
#include "framework/runtime/heap/heap_core.h"

namespace qel {

bool HeapGuardIntactPortable(const char* end, uint32_t size) {
  const uint32_t marker = static_cast<uint8_t>(end[-1]);
  const uint32_t k = marker - 0xF0;
  // k 1..15 means n 14..0; a 16-byte chunk has 8 usable bytes, so n <= 7.
  if (k - 1 >= 15 || (size <= HeapCore::kMinChunkSize && k < 8)) return false;
  // Bytes k..14 of the chunk's last 16.
  for (uint32_t i = k; i < 15; ++i) {
    if (static_cast<uint8_t>(end[static_cast<int>(i) - 16]) != HeapCore::kGuardFill) return false;
  }
  return true;
}

}  // namespace qel
