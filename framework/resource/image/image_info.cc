/*
 * Works out level dimensions and buffer sizes from the fields of an image info. Level sizes come
 * from repeated halving, row pitches from the width and bits per pixel, and byte sizes from the
 * pitch times the padded row count. DXT formats get a second figure counted in 4 x 4 blocks, and
 * the larger one wins. Negative dimensions count as 0 in the byte figures.
 */
#include "framework/resource/image/image_info.h"

#include <algorithm>

#include "framework/resource/image/pixel_format.h"

namespace qel {
namespace {

uint64_t RowPitch(int32_t width, int32_t bits, uint16_t alignment) {
  const uint64_t a = alignment == 0 ? 1 : alignment;
  const uint64_t w = width > 0 ? static_cast<uint64_t>(width) : 0;
  const uint64_t b = bits > 0 ? static_cast<uint64_t>(bits) : 0;
  // Both factors are below 2^31, so the product cannot wrap. Five pixels of 24 bits are 120 bits,
  // or 15 bytes, which an alignment of 4 pads to 16.
  const uint64_t bytes = (b * w + 7) / 8;
  // Dividing and multiplying, unlike a bit mask, also works for alignments that are not powers of
  // two.
  return (bytes + a - 1) / a * a;
}

uint64_t AlignedRows(int32_t height, uint16_t alignment) {
  const uint64_t b = alignment == 0 ? 1 : alignment;
  const uint64_t h = height > 0 ? static_cast<uint64_t>(height) : 0;
  return (h + b - 1) / b * b;
}

// Saturates instead of wrapping, so that a figure too large for any buffer
// stays too large.
uint64_t SaturatingProduct(uint64_t a, uint64_t b) {
  uint64_t product = 0;
  return __builtin_mul_overflow(a, b, &product) ? UINT64_MAX : product;
}

}  // namespace

// The base properties leave `*value` untouched.
bool ImageInfo::GetBoolProperty(uint32_t, bool*) const { return false; }
bool ImageInfo::GetIntProperty(uint32_t, int32_t*) const { return false; }
bool ImageInfo::GetUintProperty(uint32_t, uint32_t*) const { return false; }
bool ImageInfo::GetFloatProperty(uint32_t, float*) const { return false; }

int32_t ImageInfo::GetBitsPerPixel() const { return BitsPerPixel(pixel_format); }

int32_t ImageInfo::GetPaletteEntryBytes() const { return BitsPerPixel(palette_format) / 8; }

int32_t HalveRoundingUp(int32_t value, int32_t times) {
  // Past 31 halvings every positive value has reached 1.
  const int32_t n = std::min(times, 32);
  // Held in 64 bits so that adding 1 to the largest int32_t does not overflow.
  int64_t v = value;
  // 5 goes to 3, 2, 1 and then stays at 1; 0 stays 0.
  for (int32_t i = 0; i < n; ++i) v = (v + 1) >> 1;
  return static_cast<int32_t>(v);
}

void ImageInfo::GetLevelSize(int32_t level, int32_t* width, int32_t* height) const {
  const int32_t times = level_layout == 1 && level > 0 ? level : 0;
  if (width != nullptr) *width = HalveRoundingUp(output_width, times);
  if (height != nullptr) *height = HalveRoundingUp(output_height, times);
}

ImageRect ImageInfo::GetLevelRect(int32_t level) const {
  const int32_t times = level_layout == 1 && level > 0 ? level : 0;
  return {HalveRoundingUp(valid_rect.x, times), HalveRoundingUp(valid_rect.y, times),
          HalveRoundingUp(valid_rect.width, times), HalveRoundingUp(valid_rect.height, times)};
}

uint64_t ImageInfo::GetRowPitch(int32_t level) const {
  int32_t width = 0;
  GetLevelSize(level, &width, nullptr);
  return RowPitch(width, GetBitsPerPixel(), row_alignment);
}

uint64_t ImageInfo::GetLevelByteSize(int32_t level) const {
  int32_t height = 0;
  GetLevelSize(level, nullptr, &height);
  const uint64_t rows = SaturatingProduct(GetRowPitch(level), AlignedRows(height, row_count_alignment));
  const uint64_t block_pitch = GetBlockRowPitch(level);
  if (block_pitch == 0) return rows;
  // A 1 x 1 level with 4 bits per pixel, 8-byte blocks and no padding has 1 byte of rows, but its
  // single block makes it 8.
  return std::max(rows, SaturatingProduct(block_pitch, AlignedRows(height, 4) / 4));
}

uint64_t ImageInfo::GetBlockRowPitch(int32_t level) const {
  const int32_t block_bytes = DxtBlockBytes(pixel_format);
  if (block_bytes == 0) return 0;
  int32_t width = 0;
  GetLevelSize(level, &width, nullptr);
  const uint64_t blocks = AlignedRows(width, 4) / 4;
  // For a width of 5 under the same terms, the pitch is 3 bytes: four rows give 12, two blocks
  // give 16, so 16 is used. A large row alignment tips it the other way.
  return std::max(SaturatingProduct(GetRowPitch(level), 4),
                  SaturatingProduct(blocks, static_cast<uint64_t>(block_bytes)));
}

uint64_t ComputeImageBufferSize(int32_t width, int32_t height, uint16_t row_alignment,
                                uint16_t row_count_alignment, int32_t format) {
  // No whole-block minimum is applied here, unlike in GetLevelByteSize.
  return SaturatingProduct(RowPitch(width, BitsPerPixel(format), row_alignment),
                           AlignedRows(height, row_count_alignment));
}

}  // namespace qel
