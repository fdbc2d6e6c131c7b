// The effects' generated textures: one solid colour, noise, a checkerboard
// and a radial distance ramp. Each answers a new texture (use count 1) on
// the allocator it is given, or an empty reference when the texture cannot
// be made (no sampler settings then). Texels are computed into a temporary
// array that goes right after the upload.
#pragma once

#include <cstdint>

#include "framework/graphics/arl/rvx/qgl_buffer_allocator.h"
#include "framework/graphics/arl/rvx/qgl_texture.h"
#include "framework/runtime/memory/shared_ref.h"

namespace qel {

// width x height texels of the colour word (stored little-endian: 0x000000FF
// gives the bytes FF 00 00 00); repeat addressing, point filtering.
SharedRef<QglTexture> CreateSolidColorTexture(SharedRef<QglBufferAllocator> allocator,
                                              uint32_t colour, int32_t width, int32_t height,
                                              uint32_t flags);
// Four bytes a texel from x = x * 16807 (mod 2^32), starting at 1 on every
// call; repeat addressing, filters as created.
SharedRef<QglTexture> CreateNoiseTexture(SharedRef<QglBufferAllocator> allocator, int32_t width,
                                         int32_t height, uint32_t flags);
// One byte a texel: 255 where x / cell_width + y / cell_height is odd, else
// 0; repeat addressing, point filtering. Cells must be at least 1 x 1 (a
// zero cell size counts as 1).
SharedRef<QglTexture> CreateCheckerTexture(SharedRef<QglBufferAllocator> allocator, int32_t width,
                                           int32_t height, uint32_t cell_width,
                                           uint32_t cell_height, uint32_t flags);
// size x size bytes of 255 x the distance from the centre (1 at the edge
// midpoints), every level filled when `mipmapped` (floor(log2(size))
// levels); clamped addressing. `apply` has no effect.
SharedRef<QglTexture> CreateRadialTexture(SharedRef<QglBufferAllocator> allocator, int32_t size,
                                          uint32_t flags, bool mipmapped, bool apply);

// The noise generator's channel byte of one drawn value.
uint8_t NoiseByte(uint32_t value);

}  // namespace qel
