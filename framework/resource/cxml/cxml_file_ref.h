// An embedded file of a resource document, as a type 8 attribute names it.
#pragma once

#include <cstdint>

#include "framework/resource/forward.h"

namespace qel {

struct CxmlFileRef {
  const CxmlDocument* document = nullptr;  // borrowed; null for the empty reference
  uint32_t offset = 0;                     // byte offset in the file-data section
  uint32_t size = 0;                       // bytes
};

}  // namespace qel
