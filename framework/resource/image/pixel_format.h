// The pixel-format and memory-layout codes that images, decoders, pixel
// converters, surfaces and the GPU layer pass around, and the image layer's
// own bits-per-pixel table.
//
// The codes are plain int32_t values everywhere (image files carry numbers
// that name no format, and -1 means none), so they are given as the members of
// an unscoped enum inside a struct: `PixelFormat::Rgba8888` reads as the label
// and converts to its code. The image table sizes decoded buffers only; the
// surfaces keep a table of their own, which differs for some codes (5, 7 to
// 11, 17, 19, 25, 27, 28, 100, 101, 103).
#pragma once

#include <cstdint>

namespace qel {

struct PixelFormat {
  enum Code : int32_t {
    None = -1,
    Rgb565 = 0,       // 16 bits: red 0-4, green 5-10, blue 11-15
    Rgba5551 = 1,     // 16 bits: red 0-4, green 5-9, blue 10-14, alpha 15
    Rgba4444 = 2,     // 16 bits: red 0-3, green 4-7, blue 8-11, alpha 12-15
    Plain32 = 3,      // a 32-bit pixel without a texture word
    Rgba8888 = 4,     // bytes red, green, blue, alpha
    Rgba8888Alt = 5,  // four 8-bit channels in a third order
    Bgra8888 = 6,     // bytes blue, green, red, alpha
    Plain64 = 7,
    Plain128 = 8,
    Plain32B = 9,
    Plain32C = 10,
    Plain64B = 11,
    Unsized12 = 12,
    Unsized13 = 13,
    Alpha8 = 14,
    Luminance8 = 15,
    Dxt1 = 16,  // 4 x 4 blocks of 8 bytes
    Block17 = 17,
    Dxt3 = 18,  // 4 x 4 blocks of 16 bytes
    Block19 = 19,
    Dxt5 = 20,    // 4 x 4 blocks of 16 bytes
    Index4 = 21,  // two pixels a byte, the left one in the low nibble; 32-bit palette entries
    Index8 = 22,  // one byte a pixel; 32-bit palette entries
    Index16 = 23,
    Index32 = 24,
    Plain24 = 25,
    Plain24B = 26,
    Yuv420P2 = 27,
    Yuv420P3 = 28,
    GpuCompressedA = 29,
    GpuCompressedB = 30,
    GpuCompressedC = 31,
    GpuCompressedD = 32,
    Depth16 = 100,
    DepthF32 = 101,
    Unsized102 = 102,
    Plain32D = 103,
  };
};

// How pixels lie in memory (the image info's pixel order).
struct MemoryLayout {
  enum Code : int32_t {
    None = 0,
    Linear = 1,    // rows one after the other at the row pitch
    Swizzled = 2,  // Morton order
    Tiled = 3,     // 32 x 32-pixel tiles
  };
};

// Bits of one pixel of `format` as the image layer sizes buffers: 4, 8, 16,
// 24 or 32, and 0 for a code without a fixed size (none, 5, 7 to 13, 17, 19,
// 26 to 28, 33 and above, every negative code).
int32_t BitsPerPixel(int32_t format);

// Bytes of one 4 x 4 block of the DXT formats (16, 18, 20); 0 for others.
int32_t DxtBlockBytes(int32_t format);

}  // namespace qel
