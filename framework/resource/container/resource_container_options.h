// How a resource container is opened.
#pragma once

#include <cstdint>

#include "framework/resource/container/container_section_allocator.h"
#include "framework/resource/cxml/cxml_section_allocator.h"
#include "framework/runtime/forward.h"

namespace qel {

// Flag bit 2: read the development name file beside a file container.
inline constexpr uint32_t kContainerLoadNameFile = 1u << 2;

struct ResourceContainerOptions {
  uint32_t flags = 0;
  HeapAllocator* heap = nullptr;  // null: the global heap
  CxmlSectionAllocator allocator = &ContainerSectionAllocator;
};

}  // namespace qel
