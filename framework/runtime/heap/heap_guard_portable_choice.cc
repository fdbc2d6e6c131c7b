// The block check's guard test on a host the build has no special unit for.
#include "framework/runtime/heap/heap_core.h"

namespace qel {

bool HeapGuardIntact(const char* end, uint32_t size) { return HeapGuardIntactPortable(end, size); }

}  // namespace qel
