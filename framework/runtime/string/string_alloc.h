// Where the buffers of strings, growable arrays and shared-reference control
// blocks come from.
//
// Every buffer is a block of the framework's global heap. A null answer is an
// ordinary failure here: the global heap answers null when it was made not to
// abort on exhaustion, and each caller then leaves its object as it was.
#pragma once

#include <cstddef>

namespace qel {

// GlobalAlloc, unless a test has put another allocator in place.
void* BufferAlloc(size_t size);
// GlobalFree; null is ignored.
void BufferFree(void* block);

// Test seam: makes BufferAlloc call `alloc` instead of GlobalAlloc (null puts
// GlobalAlloc back). Answers the allocator that was in place. The replacement
// must answer blocks of GlobalAlloc (or null), since BufferFree and the
// buffer classes' delete return blocks there.
using BufferAllocFunction = void* (*)(size_t size);
BufferAllocFunction SetBufferAllocForTesting(BufferAllocFunction alloc);

}  // namespace qel
