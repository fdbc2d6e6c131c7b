// The GPU texture-format words this library understands, and how each one
// reaches GL.
//
// A word's top byte is its base format and bits 12 to 15 its channel order.
// 16-bit colour formats keep red in their low bits; those whose field widths
// match a GL packed type go up as they are with a texture swizzle, 5551 is
// repacked. DXT blocks go up as S3TC. Index formats, YUV 4:2:0 and 5551 are
// converted on the CPU. The GPU-compressed words (0x80 to 0x83 in the top
// byte) and any word not listed are refused at use.
#pragma once

#include <cstdint>

namespace platform::gpu {

enum class TexelKind : uint8_t {
  kUnknown,
  kRgba8,      // bytes R, G, B, A
  kBgra8,      // bytes B, G, R, A
  kAlpha8,
  kLuminance8,
  kRgb565,     // red in bits 0-4, blue in 11-15
  kRgba4444,   // red in bits 0-3, alpha in 12-15
  kRgba5551,   // red in bits 0-4, alpha in bit 15
  kDxt1,
  kDxt3,
  kDxt5,
  kIndex4,     // two texels a byte, the first in the low nibble (as the images hold them)
  kIndex8,
  kYuv420P2,   // luma plane, then one plane of interleaved U, V
  kYuv420P3,   // luma plane, then a U plane and a V plane
  kRgba16F,
  kR16F,  // one half float, read as (r, 0, 0, 1)
  kDepth16,
  kDepth32F,
  kGpuCompressed,
};

struct TexelFormat {
  TexelKind kind = TexelKind::kUnknown;
  uint32_t bits = 0;         // bits of one texel in memory (luma only for YUV)
  bool block = false;        // 4 x 4 texel blocks
  uint32_t block_bytes = 0;  // bytes of one block
};

TexelFormat LookUpTexelFormat(uint32_t word);
const char* TexelKindName(TexelKind kind);

}  // namespace platform::gpu
