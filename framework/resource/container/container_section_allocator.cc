/*
 * Forwards section requests to the heap section allocator of the document reader, with the user
 * word as the heap and the alignment fixed at 64.
 */
#include "framework/resource/container/container_section_allocator.h"

#include "framework/resource/cxml/cxml_section_allocator.h"

namespace qel {

void ContainerSectionAllocator(int32_t code, void* user, void* pointer, uint32_t size,
                               void** out_pointer, uintptr_t* out_handle) {
  CxmlHeapSectionAllocator(static_cast<HeapAllocator*>(user), 64, code, pointer, size, out_pointer,
                           out_handle);
}

}  // namespace qel
