// One surface of the text surface cache with what it was rendered from.
#pragma once

#include <cstdint>

#include "framework/drawobj/text/text_style.h"
#include "framework/runtime/heap/global_heap.h"
#include "framework/runtime/memory/shared_ref.h"
#include "framework/runtime/string/wstring.h"

namespace qel {

class Surface;

class TextSurfaceCacheEntry : public GlobalHeapObject {
 public:
  // Takes one reference on `surface`.
  TextSurfaceCacheEntry(const SharedRef<TextStyle>& style, const char16_t* text, uint32_t count,
                        uint32_t id, Surface* surface);
  // Releases the surface, the text and the style.
  virtual ~TextSurfaceCacheEntry();
  TextSurfaceCacheEntry(const TextSurfaceCacheEntry&) = delete;
  TextSurfaceCacheEntry& operator=(const TextSurfaceCacheEntry&) = delete;

  SharedRef<TextStyle> style;
  WString text;  // empty when no characters were given
  uint32_t id;
  Surface* surface;
};

}  // namespace qel
