/*
 * Builds still text surfaces, and swaps the counted surface held in a caller's slot.
 */
#include "framework/drawobj/text/text_surface.h"

#include "framework/drawobj/text/text_result.h"

namespace qel {

TextSurface::TextSurface(SurfacePool* pool, int16_t width, int16_t height, int32_t format,
                         int32_t buffer_count, uint8_t tinted)
    : Surface(pool, width, height, format, memory_layout::kLinear, buffer_count, 1),
      tinted_(tinted) {}

int32_t TextSurface::Tick() { return kTextOk; }

void StoreTextSurface(Surface** slot, Surface* surface) {
  if (*slot == surface) return;
  // Counted before the old one is released, in case that release would drop the last other
  // reference to the new one.
  if (surface != nullptr) surface->AddRef();
  if (*slot != nullptr) (*slot)->Release();
  *slot = surface;
}

}  // namespace qel
