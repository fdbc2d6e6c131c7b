/*
 * Answers size and GPU-word questions about format and layout codes, mostly from two constant
 * tables, one indexed from code 0 and one from code 100. Table lookups go through Entry, whose
 * null result becomes 0 for a shift and -1 for a word. PixelFormatInfo keeps the shift it looked
 * up at construction and sizes pixels with it, so its format may change only to one with the same
 * shift.
 */
#include "framework/graphics/surface/pixel_format.h"

#include "framework/graphics/surface/surface_result.h"

namespace qel {
namespace {

struct FormatEntry {
  uint8_t shift;
  int32_t word;
};

constexpr int32_t kNoWord = -1;
// Words with the top bit set, such as 0x85000000, become negative here, so a missing word must be
// tested as exactly -1 and not as less than zero.
constexpr int32_t Word(uint32_t value) { return static_cast<int32_t>(value); }

// The position is the format code. Entry 16 has shift 2, which is 1 << 2 = 4 bits per pixel.
constexpr FormatEntry kFormats[33] = {
    {4, Word(0x05000000)}, {4, Word(0x04000000)}, {4, Word(0x02000000)}, {5, kNoWord},
    {5, Word(0x0C000000)}, {5, Word(0x0C003000)}, {5, Word(0x0C001000)}, {6, kNoWord},
    {7, kNoWord},          {5, kNoWord},          {5, kNoWord},          {6, kNoWord},
    {0, kNoWord},          {0, kNoWord},          {3, Word(0x00007000)}, {3, Word(0x00005000)},
    {2, Word(0x85000000)}, {3, kNoWord},          {3, Word(0x86000000)}, {3, kNoWord},
    {3, Word(0x87000000)}, {2, Word(0x94000000)}, {3, Word(0x95000000)}, {4, kNoWord},
    {5, kNoWord},          {0, kNoWord},          {0, kNoWord},          {3, Word(0x90001000)},
    {3, Word(0x91000000)}, {3, Word(0x80000000)}, {3, Word(0x81000000)}, {3, Word(0x82000000)},
    {3, Word(0x83000000)},
};

constexpr FormatEntry kDepthFormats[4] = {
    {4, Word(0x09001000)}, {5, Word(0x13001000)}, {0, kNoWord}, {5, kNoWord}};

const FormatEntry* Entry(int32_t format) {
  // These bounds must follow the table sizes, 33 and 4 entries.
  if (format >= 0 && format <= 32) return &kFormats[format];
  if (format >= 100 && format <= 103) return &kDepthFormats[format - 100];
  return nullptr;
}

}  // namespace

uint32_t GetPixelFormatShift(int32_t format) {
  const FormatEntry* entry = Entry(format);
  return entry != nullptr ? entry->shift : 0;
}

int32_t GetGpuTextureFormat(int32_t format) {
  const FormatEntry* entry = Entry(format);
  return entry != nullptr ? entry->word : kNoWord;
}

int32_t GetDepthStencilFormat(int32_t format) {
  if (format == pixel_format::kDepth16) return 0x02444000;
  if (format == pixel_format::kDepthF32) return 0x00044000;
  return kNoWord;
}

int32_t GetColorSurfaceFormat(int32_t format) {
  return format == pixel_format::kRgba8888 ? 0 : kNoWord;
}

int32_t GetColorSurfaceType(int32_t layout) {
  switch (layout) {
    case memory_layout::kLinear: return 0x00000000;
    case memory_layout::kSwizzled: return 0x08000000;
    case memory_layout::kTiled: return 0x04000000;
    default: return kNoWord;
  }
}

uint32_t NextPowerOfTwo(int32_t n) {
  if (n < 1) return 1;
  // Subtracting one first keeps exact powers: 8 becomes 7 and returns to 8, while 5 becomes 4,
  // fills to 7 and gives 8.
  uint32_t v = static_cast<uint32_t>(n) - 1;
  v |= v >> 1;
  v |= v >> 2;
  v |= v >> 4;
  v |= v >> 8;
  v |= v >> 16;
  return v + 1;
}

uint32_t HighestBitIndex(uint32_t v) {
  // __builtin_clz is undefined for 0, so small values leave early; 4096 has 19 leading zeros and
  // gives 12.
  if (v <= 1) return 0;
  return 31 - static_cast<uint32_t>(__builtin_clz(v));
}

PixelFormatInfo::PixelFormatInfo(int32_t format)
    : format_(format), shift_(GetPixelFormatShift(format)) {}

int32_t PixelFormatInfo::GetGpuTextureFormat() const { return qel::GetGpuTextureFormat(format_); }

uint32_t PixelFormatInfo::GetByteSize(uint32_t n) const {
  // The 64-bit shift cannot lose high bits, and adding 7 rounds up: 3 pixels at shift 2 are 12
  // bits, hence 2 bytes.
  return static_cast<uint32_t>(((uint64_t{n} << shift_) + 7) >> 3);
}

int32_t PixelFormatInfo::SetFormat(int32_t format) {
  if (GetPixelFormatShift(format) != shift_) return kSurfaceErrorBadState;
  format_ = format;
  return kSurfaceOk;
}

}  // namespace qel
