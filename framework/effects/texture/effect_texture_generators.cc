/*
 * Computes texel patterns on the CPU and turns them into sampled textures. Solid colour, noise and
 * checker build a whole array first and pass it to the creation call, four bytes a texel for the
 * first two and one for the checker. The radial ramp works the other way round: it creates the
 * texture without texels, then computes and uploads level by level. In each case sampler settings
 * come last and are skipped when creation gave no texture.
 */
#include "framework/effects/texture/effect_texture_generators.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

#include "framework/effects/params/objects/effect_textures.h"
#include "framework/effects/texture/effect_texture_loader.h"
#include "framework/runtime/maths/refined_reciprocal.h"

namespace qel {
namespace {

constexpr uint32_t kNoiseMultiplier = 16807;
constexpr uint32_t kPointFilter = 0;

// A side of zero or less counts as no texels. Both sides are widened before the product, so large
// sizes do not overflow 32-bit arithmetic.
size_t TexelCount(int32_t width, int32_t height) {
  if (width <= 0 || height <= 0) return 0;
  return static_cast<size_t>(width) * static_cast<size_t>(height);
}

// Dereferences its argument, so callers test the reference first.
void PointSampledRepeat(QglTexture* texture) {
  texture->SetWrapU(kEffectWrapRepeat);
  texture->SetWrapV(kEffectWrapRepeat);
  texture->SetMinFilter(kPointFilter, 0);
  texture->SetMagFilter(kPointFilter);
}

}  // namespace

// The top 23 bits of the value become the mantissa of a float in [2, 4), which the next steps
// shift and halve into [0, 1). The product with 255 is truncated and stays below 255, so the
// largest result is 254. For 282475249 the fraction is about 0.0658 and the byte is 16.
uint8_t NoiseByte(uint32_t value) {
  const float f = std::bit_cast<float>((value >> 9) | 0x40000000u);  // in [2, 4)
  float v = f - 3.0f;
  v = v + 1.0f;
  v = v * 0.5f;
  v = std::clamp(v, 0.0f, 1.0f);
  return static_cast<uint8_t>(v * 255.0f);
}

SharedRef<QglTexture> CreateSolidColorTexture(SharedRef<QglBufferAllocator> allocator,
                                              uint32_t colour, int32_t width, int32_t height,
                                              uint32_t flags) {
  std::vector<uint32_t> words(TexelCount(width, height), colour);
  SharedRef<QglTexture> texture;
  CreateEffectTextureB(&texture, allocator, width, height, words.data(), flags, 0);
  if (texture) PointSampledRepeat(texture.Get());
  return texture;
}

SharedRef<QglTexture> CreateNoiseTexture(SharedRef<QglBufferAllocator> allocator, int32_t width,
                                         int32_t height, uint32_t flags) {
  std::vector<uint32_t> words(TexelCount(width, height));
  uint32_t x = 1;
  for (uint32_t& word : words) {
    uint32_t texel = 0;
    for (int lane = 0; lane < 4; ++lane) {
      // The unsigned product wraps modulo 2^32. Start value and multiplier are both odd, so x
      // stays odd and can never get stuck at 0. The first four draws give the bytes 0, 16, 96 and
      // 183, lowest byte of the word first.
      x *= kNoiseMultiplier;
      texel |= uint32_t{NoiseByte(x)} << (8 * lane);
    }
    word = texel;
  }
  SharedRef<QglTexture> texture;
  CreateEffectTextureB(&texture, allocator, width, height, words.data(), flags, 0);
  if (texture) {
    texture->SetWrapU(kEffectWrapRepeat);
    texture->SetWrapV(kEffectWrapRepeat);
  }
  return texture;
}

SharedRef<QglTexture> CreateCheckerTexture(SharedRef<QglBufferAllocator> allocator, int32_t width,
                                           int32_t height, uint32_t cell_width,
                                           uint32_t cell_height, uint32_t flags) {
  // The cell sizes are divisors below, so zero has to be raised to 1 before the loops.
  cell_width = std::max(cell_width, 1u);
  cell_height = std::max(cell_height, 1u);
  std::vector<uint8_t> bytes(TexelCount(width, height), 0);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      // With 2 x 2 cells, texel (3, 0) gives 1 + 0 = 1, odd, so 255; texel (3, 2) gives 1 + 1 = 2,
      // even, so 0.
      const uint32_t cell =
          static_cast<uint32_t>(x) / cell_width + static_cast<uint32_t>(y) / cell_height;
      bytes[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] =
          (cell & 1) != 0 ? 255 : 0;
    }
  }
  SharedRef<QglTexture> texture;
  CreateEffectTexture(&texture, allocator, width, height, bytes.data(), flags, 0);
  if (texture) PointSampledRepeat(texture.Get());
  return texture;
}

SharedRef<QglTexture> CreateRadialTexture(SharedRef<QglBufferAllocator> allocator, int32_t size,
                                          uint32_t flags, bool mipmapped, bool apply) {
  uint32_t levels = 1;
  if (mipmapped) {
    // The bit width less one is floor(log2(size)): 256 gives 8 levels, 256 down to 2, without a 1
    // x 1 level. A size of 1 gives 0 levels, and the fill loop then does not run.
    levels = size > 0 ? static_cast<uint32_t>(std::bit_width(static_cast<uint32_t>(size))) - 1 : 0;
  }
  SharedRef<QglTexture> texture;
  CreateEffectTexture(&texture, allocator, size, size, nullptr, flags, levels);
  if (!texture) return texture;
  int32_t w = texture->GetWidth();
  int32_t h = texture->GetHeight();
  for (uint32_t level = 0; level < levels; ++level, w >>= 1, h >>= 1) {
    std::vector<uint8_t> bytes(TexelCount(w, h));
    const float fw = static_cast<float>(w - 1);
    const float fh = static_cast<float>(h - 1);
    for (int32_t y = 0; y < h; ++y) {
      for (int32_t x = 0; x < w; ++x) {
        // Maps column 0 to -1 and the last column to +1, so the distance is 1 at the edge
        // midpoints and about 1.41 in the corners, where the clamp below holds it at 1.
        const float dx = (static_cast<float>(x) / fw - 0.5f) * 2.0f;
        const float dy = (static_cast<float>(y) / fh - 0.5f) * 2.0f;
        const float s = dx * dx + dy * dy;
        // In a level one texel wide the division above is 0 / 0; the resulting NaN fails this
        // comparison, so the texel becomes 0.
        const float r = s > 0.0f ? RefinedSqrt(s) : 0.0f;
        bytes[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] =
            static_cast<uint8_t>(255.0f * std::min(std::max(r, 0.0f), 1.0f));
      }
    }
    // The computed rows are tightly packed at one byte a texel, so pitch and row length are both
    // w. The result is dropped, so a level that fails does not stop the ones after it.
    if (w > 0 && h > 0) {
      (void)UploadLevelRows(texture.Get(), level, bytes.data(), bytes.size(),
                            static_cast<uint64_t>(w), static_cast<uint32_t>(w),
                            static_cast<uint32_t>(h));
    }
  }
  texture->SetWrapU(kEffectWrapClamp);
  texture->SetWrapV(kEffectWrapClamp);
  if (apply) texture->Apply();
  return texture;
}

}  // namespace qel
