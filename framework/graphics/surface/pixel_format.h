// The surface side of pixel formats and memory layouts: each format code's
// bits-per-pixel shift and GPU texture-format word, the layouts surfaces
// hold their pixels in, and what a surface is for.
//
// The codes themselves are the image core's (PixelFormat, MemoryLayout);
// the names below are their surface-side spellings. The image core keeps a
// bits-per-pixel table of its own, and the Qgl textures a format-word table
// of their own; they differ from this one for some codes, and each path keeps
// its table.
#pragma once

#include <cstdint>

#include "framework/resource/image/pixel_format.h"

namespace qel {

namespace pixel_format {
inline constexpr int32_t kRgb565 = PixelFormat::Rgb565;
inline constexpr int32_t kRgba5551 = PixelFormat::Rgba5551;
inline constexpr int32_t kRgba4444 = PixelFormat::Rgba4444;
inline constexpr int32_t kPlain32 = PixelFormat::Plain32;
inline constexpr int32_t kRgba8888 = PixelFormat::Rgba8888;
inline constexpr int32_t kRgba8888Alt = PixelFormat::Rgba8888Alt;
inline constexpr int32_t kBgra8888 = PixelFormat::Bgra8888;
inline constexpr int32_t kPlain64 = PixelFormat::Plain64;
inline constexpr int32_t kPlain128 = PixelFormat::Plain128;
inline constexpr int32_t kAlpha8 = PixelFormat::Alpha8;
inline constexpr int32_t kLuminance8 = PixelFormat::Luminance8;
inline constexpr int32_t kDxt1 = PixelFormat::Dxt1;
inline constexpr int32_t kDxt3 = PixelFormat::Dxt3;
inline constexpr int32_t kDxt5 = PixelFormat::Dxt5;
inline constexpr int32_t kIndex4 = PixelFormat::Index4;
inline constexpr int32_t kIndex8 = PixelFormat::Index8;
inline constexpr int32_t kIndex16 = PixelFormat::Index16;
inline constexpr int32_t kIndex32 = PixelFormat::Index32;
inline constexpr int32_t kYuv420P2 = PixelFormat::Yuv420P2;
inline constexpr int32_t kYuv420P3 = PixelFormat::Yuv420P3;
inline constexpr int32_t kDepth16 = PixelFormat::Depth16;
inline constexpr int32_t kDepthF32 = PixelFormat::DepthF32;

// 4 x 4 block formats.
constexpr bool IsBlock(int32_t format) { return format >= 16 && format <= 20; }
constexpr bool IsGpuCompressed(int32_t format) { return format >= 29 && format <= 32; }
constexpr bool IsPalette(int32_t format) { return format >= 21 && format <= 24; }
constexpr bool IsYuv(int32_t format) { return format == 27 || format == 28; }
}  // namespace pixel_format

namespace memory_layout {
inline constexpr int32_t kNone = MemoryLayout::None;
inline constexpr int32_t kLinear = MemoryLayout::Linear;
inline constexpr int32_t kSwizzled = MemoryLayout::Swizzled;
inline constexpr int32_t kTiled = MemoryLayout::Tiled;
}  // namespace memory_layout

namespace surface_usage {
inline constexpr int32_t kTexture = 0;
inline constexpr int32_t kRenderTarget = 1;
inline constexpr int32_t kDisplay = 2;
}  // namespace surface_usage

// log2 of the bits of one pixel; 0 for a code that cannot back a surface.
uint32_t GetPixelFormatShift(int32_t format);
// The GPU texture-format word of the surface path, -1 where there is none.
int32_t GetGpuTextureFormat(int32_t format);
// The depth-stencil format word of a render target's depth surface (100 and
// 101), -1 for every other code.
int32_t GetDepthStencilFormat(int32_t format);
// The colour format word of a colour surface: 0 for format 4, else -1.
int32_t GetColorSurfaceFormat(int32_t format);
// The GPU colour-surface type word of a layout, -1 for layouts outside 1..3.
int32_t GetColorSurfaceType(int32_t layout);

// The smallest power of two at least n (1 below 1), on 16-bit values.
uint32_t NextPowerOfTwo(int32_t n);
// The index (31 down to 1) of the highest set bit; 0 when no bit above bit 0
// is set.
uint32_t HighestBitIndex(uint32_t v);

// The record that heads surfaces and colour tables: a format and its shift.
class PixelFormatInfo {
 public:
  explicit PixelFormatInfo(int32_t format);
  virtual ~PixelFormatInfo() = default;

  int32_t GetFormat() const { return format_; }
  uint32_t GetShift() const { return shift_; }
  int32_t GetGpuTextureFormat() const;
  // Bytes of n pixels: ((n << shift) + 7) >> 3.
  uint32_t GetByteSize(uint32_t n) const;
  // Takes a format only of the same size; else 0x80AF2201 and the format
  // stays.
  [[nodiscard]] int32_t SetFormat(int32_t format);

 protected:
  int32_t format_;
  uint32_t shift_;
};

}  // namespace qel
