/*
 * Turns a size, format, layout and usage into padded dimensions, row pitch, alignment and a byte
 * count. The padded size is settled first, the pitch follows from it or replaces its width, and
 * the usage and format then decide the rows counted and the rounding. The two wrappers run the
 * same calculation and keep only the byte count.
 */
#include "framework/graphics/surface/surface_layout.h"

#include <algorithm>

#include "framework/graphics/surface/pixel_format.h"

namespace qel {
namespace {

int64_t RoundUp(int64_t v, int64_t step) { return (v + step - 1) / step * step; }

// Caps the 64-bit result at INT32_MAX instead of letting it wrap; there is no lower bound.
int32_t Clamp32(int64_t v) {
  return static_cast<int32_t>(std::min<int64_t>(v, INT32_MAX));
}

}  // namespace

void ComputeSurfaceLayout(const SurfaceLayoutRequest& r, SurfaceLayout* out) {
  int64_t pw = 0;
  int64_t ph = 0;
  // A mip chain takes power-of-two sides whatever its layout, so this test must precede the
  // others.
  if (r.layout == memory_layout::kSwizzled || r.mip_count >= 2) {
    pw = NextPowerOfTwo(r.width);
    ph = NextPowerOfTwo(r.height);
  } else if (r.layout == memory_layout::kTiled) {
    pw = RoundUp(std::max<int64_t>(r.width, 0), 32);
    ph = RoundUp(std::max<int64_t>(r.height, 0), 32);
  } else if (r.layout == memory_layout::kLinear) {
    pw = RoundUp(std::max<int64_t>(r.width, 0), 8);
    ph = std::max<int64_t>(r.height, 0);
  } else {
    out->padded_width = 0;
    out->padded_height = 0;
    return;
  }
  const int64_t b = pixel_format::IsBlock(r.format) ? 4 : 1;
  if (r.usage == surface_usage::kDisplay) pw = std::max<int64_t>(pw, 512);
  int64_t pitch = r.pitch;
  if (pitch != 0) {
    // A caller's pitch overrides the padded width, even the display minimum: 256 bytes at shift 5
    // give 2048 >> 5 = 64 texels.
    pw = (pitch * 8) >> r.shift;
  } else {
    pitch = ((RoundUp(pw, b) << r.shift) + 7) >> 3;
  }
  out->padded_width = static_cast<int16_t>(pw);
  out->padded_height = static_cast<int16_t>(ph);
  out->pitch = Clamp32(pitch);

  // Read before it is overwritten below, so the caller must set it beforehand.
  int32_t shift = out->alignment_shift;
  int64_t size = 0;
  bool align = true;
  if (r.usage == surface_usage::kDisplay) {
    if (shift == 0) shift = 9;
    size = pitch * ph;
  } else if (pixel_format::IsYuv(r.format)) {
    if (r.usage == surface_usage::kRenderTarget) {
      if (shift == 0) shift = 9;
    } else {
      shift = std::max(shift, 2);
    }
    align = r.buffer_count != 1;
    // WriteYuv derives the same chroma stride and row count; change them together. A padded width
    // of 104 gives 52, rounded up to 56 bytes.
    const int64_t chroma = ((pw / 2) + 7) & ~int64_t{7};
    const int64_t chroma_rows = r.format == pixel_format::kYuv420P2 ? r.height : 2 * (r.height / 2);
    size = ph * pitch + chroma_rows * chroma;
  } else if (r.usage == surface_usage::kRenderTarget) {
    if (shift == 0) shift = 9;
    align = r.buffer_count != 1;
    size = pitch * ph;
  } else {
    const bool coarse = pixel_format::IsBlock(r.format) || pixel_format::IsGpuCompressed(r.format);
    shift = std::max(shift, coarse ? 3 : 2);
    align = r.buffer_count != 1;
    int64_t level_height = ph;
    int64_t rows = RoundUp(level_height, b);
    // All levels share the first level's pitch, so only rows add up. Block height 16 with four
    // levels: 16 + 8 + 4 + 4 = 32.
    for (int32_t level = 1; level < r.mip_count; ++level) {
      if (level_height > b) level_height /= 2;
      rows += RoundUp(level_height, b);
    }
    size = pitch * rows;
  }
  if (align) size = RoundUp(size, int64_t{1} << shift);
  out->alignment_shift = static_cast<int16_t>(shift);
  out->buffer_size = Clamp32(size);
}

int32_t GetSurfaceBufferSize(int32_t usage, int16_t width, int16_t height, int32_t format,
                             int32_t layout, int32_t mip_count, int32_t pitch,
                             int16_t alignment_shift, int32_t buffer_count) {
  SurfaceLayoutRequest request;
  request.width = width;
  request.height = height;
  request.format = format;
  request.layout = layout;
  request.shift = GetPixelFormatShift(format);
  request.mip_count = mip_count;
  request.pitch = pitch;
  request.usage = usage;
  request.buffer_count = buffer_count;
  SurfaceLayout out;
  out.alignment_shift = alignment_shift;
  ComputeSurfaceLayout(request, &out);
  return out.buffer_size;
}

int32_t GetRenderTargetBufferSize(int16_t width, int16_t height, int32_t format, int32_t layout) {
  // Shift 1 is non-zero, so the default of 9 is not applied, and a single buffer leaves the size
  // unrounded.
  return GetSurfaceBufferSize(surface_usage::kRenderTarget, width, height, format, layout, 1, 0, 1,
                              1);
}

}  // namespace qel
