// The two steps that make the surface of a "texture" item: decoding its
// (optionally zlib-compressed) image into a surface, and the nine-slice
// division settings its attributes give.
#pragma once

#include <cstdint>

#include "framework/runtime/memory/ref_counted.h"

namespace qel {
class CxmlElement;
class HeapAllocator;
class Surface;
class SurfacePool;
}  // namespace qel

namespace qel::app {

// The division mode of a "div_mode" text: "3x3" 3, "3x1" 2, "1x3" 1,
// "5x3" 5, "3x5" 4, anything else (or none) 0.
uint16_t DivisionMode(const char* text, uint32_t length);

// Reads the item's division attributes and writes them to the surface.
void ApplyTextureDivision(Surface* surface, const CxmlElement& item);

// Decodes `data` into a surface of `pool` (null: the default pool). A
// compressed item is first inflated into `inflated_size` bytes taken from
// `heap` (null: the global heap). `out` is empty on any failure.
void CreateTextureSurface(RefPtr<Surface>* out, SurfacePool* pool, HeapAllocator* heap,
                          const void* data, uint32_t size, bool compressed,
                          uint32_t inflated_size);

}  // namespace qel::app
