// Image surfaces whose texels are written in code.
#pragma once

#include <cstdint>
#include <cstring>

#include "framework/graphics/surface/surface.h"
#include "framework/graphics/surface/surface_pool.h"
#include "framework/runtime/heap/global_heap_testing.h"

namespace qel::test {

// A w x h RGBA image of the pool, texel(x, y) as one word (red in the low
// byte), sampled nearest so that each texel lands exactly. The caller holds
// the one reference.
template <typename Texel>
Surface* MakeImage(SurfacePool* pool, int16_t w, int16_t h, Texel texel) {
  auto* surface = NewForTest<Surface>(pool, w, h, 4, 1, 1, 1);
  surface->AddRef();
  auto* memory = static_cast<uint8_t*>(surface->Lock(0));
  for (int16_t y = 0; y < h && memory != nullptr; ++y) {
    for (int16_t x = 0; x < w; ++x) {
      const uint32_t value = texel(x, y);
      std::memcpy(memory + static_cast<size_t>(y) * surface->GetPitch() + x * 4, &value, 4);
    }
  }
  surface->Unlock();
  (void)surface->SetFilterMode(0);
  (void)surface->SetFilter(0);
  return surface;
}

}  // namespace qel::test
