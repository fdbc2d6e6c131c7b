// TextSurface: a surface that holds one rendered glyph run as a palette
// image (linear layout, one mip level), drawn by the text graphics as a
// texture.
//
// A tinted surface is a coverage image that the draw colours with the font
// colour; an untinted one carries its own colours and takes only the font
// colour's alpha.
#pragma once

#include <cstdint>

#include "framework/graphics/surface/surface.h"

namespace qel {

class TextSurface : public Surface {
 public:
  TextSurface(SurfacePool* pool, int16_t width, int16_t height, int32_t format,
              int32_t buffer_count, uint8_t tinted);
  ~TextSurface() override = default;

  uint8_t IsTinted() const { return tinted_; }
  // Moves an animation on; called each time the surface is drawn. A still
  // surface has nothing to do.
  [[nodiscard]] virtual int32_t Tick();

 private:
  uint8_t tinted_;
};

// Puts `surface` into a caller's slot: the surface held there is released
// and the new one gets one reference; the same surface changes nothing.
void StoreTextSurface(Surface** slot, Surface* surface);

}  // namespace qel
