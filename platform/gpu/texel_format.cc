/*
 * Turns a format word into the texel kind and sizes that the layout and texture code calculate
 * with, and names kinds as text. Whole words are matched first, and only the GPU-compressed family
 * goes by its top byte. A word that matches nothing gives a default TexelFormat, whose 0 bits
 * callers can test for.
 */
#include "platform/gpu/texel_format.h"

namespace platform::gpu {

TexelFormat LookUpTexelFormat(uint32_t word) {
  switch (word) {
    case 0x0C000000: return {TexelKind::kRgba8, 32};
    case 0x0C001000: return {TexelKind::kBgra8, 32};
    // The surface table names alpha 0x7000; the Qgl texture table 0x6000.
    case 0x00007000:
    case 0x00006000: return {TexelKind::kAlpha8, 8};
    case 0x00005000: return {TexelKind::kLuminance8, 8};
    case 0x05000000: return {TexelKind::kRgb565, 16};
    case 0x02000000: return {TexelKind::kRgba4444, 16};
    case 0x04000000: return {TexelKind::kRgba5551, 16};
    // For block formats both sizes must agree: 16 texels at 4 bits are 8 bytes a block, and at 8
    // bits 16 bytes.
    case 0x85000000: return {TexelKind::kDxt1, 4, true, 8};
    case 0x86000000: return {TexelKind::kDxt3, 8, true, 16};
    case 0x87000000: return {TexelKind::kDxt5, 8, true, 16};
    case 0x94000000: return {TexelKind::kIndex4, 4};
    case 0x95000000: return {TexelKind::kIndex8, 8};
    case 0x90001000: return {TexelKind::kYuv420P2, 8};
    case 0x91000000: return {TexelKind::kYuv420P3, 8};
    case 0x1B002000: return {TexelKind::kRgba16F, 64};
    case 0x0B006000: return {TexelKind::kR16F, 16};
    case 0x09001000: return {TexelKind::kDepth16, 16};
    case 0x13001000: return {TexelKind::kDepth32F, 32};
    default: break;
  }
  // The lower 24 bits do not matter here: 0x82001000 gives 0x82 and is recognised, though only as
  // a kind that is refused at use.
  const uint32_t base = word >> 24;
  if (base >= 0x80 && base <= 0x83) return {TexelKind::kGpuCompressed, 8};
  return {};
}

const char* TexelKindName(TexelKind kind) {
  switch (kind) {
    case TexelKind::kUnknown: return "unknown";
    case TexelKind::kRgba8: return "RGBA8";
    case TexelKind::kBgra8: return "BGRA8";
    case TexelKind::kAlpha8: return "A8";
    case TexelKind::kLuminance8: return "L8";
    case TexelKind::kRgb565: return "565";
    case TexelKind::kRgba4444: return "4444";
    case TexelKind::kRgba5551: return "5551";
    case TexelKind::kDxt1: return "DXT1";
    case TexelKind::kDxt3: return "DXT3";
    case TexelKind::kDxt5: return "DXT5";
    case TexelKind::kIndex4: return "Index4";
    case TexelKind::kIndex8: return "Index8";
    case TexelKind::kYuv420P2: return "YUV420P2";
    case TexelKind::kYuv420P3: return "YUV420P3";
    case TexelKind::kRgba16F: return "RGBA16F";
    case TexelKind::kR16F: return "R16F";
    case TexelKind::kDepth16: return "DEPTH16";
    case TexelKind::kDepth32F: return "DEPTH32F";
    case TexelKind::kGpuCompressed: return "GPU-compressed";
  }
  // Reached only by a value outside the enum. The switch has no default, so compilers can warn
  // when a new kind lacks a name.
  return "unknown";
}

}  // namespace platform::gpu
