/*
 * Fills a one-row texture with B-spline fetch offsets and weights, so a shader can look them up
 * instead of evaluating the cubics. The texture is initialised first, because the size of the
 * scratch row depends on the store's row length; the texels are then computed on the CPU and
 * uploaded together. Half-float channels go through the truncating converter, byte channels
 * through a clamp. Whether the texture took the table is judged after the scratch row is freed.
 */
#include "framework/graphics/texops/bicubic_weight_table.h"

#include <algorithm>
#include <cstring>

#include "framework/graphics/arl/rvx/qgl_texture_store.h"
#include "framework/runtime/heap/global_heap.h"
#include "platform/kernel/tov_kernel.h"

namespace qel {
namespace {

constexpr int32_t kByteFormat = 4;
constexpr int32_t kHalfFormat = 7;
constexpr float kSixth = 1.0f / 6.0f;

uint8_t ByteOf(float v) {
  return static_cast<uint8_t>(static_cast<int32_t>(std::min(std::max(v * 255.0f, 0.0f), 255.0f)));
}

}  // namespace

uint16_t HalfFromFloatTruncated(float value) {
  uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof(bits));
  if (bits == 0) return 0;
  // Rebiases the exponent from 127 to 15, a difference of 112: 1.0f has exponent 127, which
  // becomes 15 and yields 0x3C00.
  int32_t e = static_cast<int32_t>((bits >> 23) & 0xFF) - 112;
  if (e < 0) return 0;
  e = std::min(e, 31);
  const uint32_t sign = (bits >> 31) << 15;
  const uint32_t mantissa = (bits >> 13) & 0x3FF;
  return static_cast<uint16_t>(sign | static_cast<uint32_t>(e) << 10 | mantissa);
}

bool BuildBicubicWeightTable(const SharedRef<QglTexture>& texture, uint32_t width,
                             WeightTableChannels channels) {
  if (!texture || width == 0) return false;
  const bool half = channels == WeightTableChannels::kHalfFloat;
  const int32_t format = half ? kHalfFormat : kByteFormat;
  (void)texture->InitFromPixels(static_cast<int32_t>(width), 1, format, 0, 0);
  // The upload copies a whole level at the store's row length.
  const uint32_t row_length =
      texture->GetStore() ? std::max(texture->GetStore()->GetRowLength(), width) : width;
  const uint32_t texel_bytes = half ? 8 : 4;
  const size_t bytes = size_t{row_length} * texel_bytes;
  auto* scratch = static_cast<uint8_t*>(GlobalCalloc(1, bytes));
  if (scratch == nullptr) {
    tovKernelPrintf("[ERROR]BuildBicubicWeightTable: no scratch buffer of %zu bytes\n", bytes);
    return false;
  }
  // A single texel has no spacing; the zero step avoids dividing by width - 1 = 0.
  const float step = width > 1 ? 1.0f / static_cast<float>(width - 1) : 0.0f;
  float x = 0.0f;
  for (uint32_t i = 0; i < width; ++i) {
    const float x2 = x * x;
    const float x3 = x2 * x;
    // The weights sum to 1, and g0 and g1 stay at 1/6 or more for x in 0..1, so neither division
    // below meets zero. At x = 0 the weights are 1/6, 4/6, 1/6 and 0, giving h0 = 1 - 0.8 = 0.2
    // and h1 = 1.
    const float w0 = (-x3 + 3.0f * x2 - 3.0f * x + 1.0f) * kSixth;
    const float w1 = (3.0f * x3 - 6.0f * x2 + 4.0f) * kSixth;
    const float w2 = (-3.0f * x3 + 3.0f * x2 + 3.0f * x + 1.0f) * kSixth;
    const float w3 = x3 * kSixth;
    const float g0 = w0 + w1;
    const float g1 = w2 + w3;
    const float values[4] = {(x + 1.0f) - w1 / g0, (1.0f - x) + w3 / g1, g0, g1};
    for (int c = 0; c < 4; ++c) {
      if (half) {
        const uint16_t h = HalfFromFloatTruncated(values[c]);
        scratch[i * 8 + c * 2] = static_cast<uint8_t>(h & 0xFF);
        scratch[i * 8 + c * 2 + 1] = static_cast<uint8_t>(h >> 8);
      } else {
        scratch[i * 4 + c] = ByteOf(values[c]);
      }
    }
    x += step;
  }
  const bool uploaded =
      texture->UploadLevel(0, static_cast<int32_t>(width), 1, format, 0, scratch) == 1;
  texture->SetMagFilter(1);
  texture->SetMinFilter(1, 0);
  texture->SetWrapU(0);
  texture->SetWrapV(0);
  GlobalFree(scratch);
  if (!uploaded || !texture->IsMade()) {
    tovKernelPrintf("[ERROR]BuildBicubicWeightTable: no room for the table's texture\n");
    return false;
  }
  return true;
}

}  // namespace qel
