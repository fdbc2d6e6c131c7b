// The heap of the draw objects' own records (rotation, texture region,
// mesh): the framework heap. Tests can make allocations fail through
// draw_obj_memory_testing.h.
#pragma once

#include <cstddef>

namespace qel {

// Null when the heap has no room (or a test arranged a failure).
void* DrawObjAlloc(size_t size);
void DrawObjFree(void* block);

}  // namespace qel
