// The kernels of the pixel converters: each works on one (level, page)
// entry, with the source and target described as the converters hand them
// over (pixel_converter.h). Every kernel checks that what it reads lies in the
// source entry; a kernel that refuses (a format, option or mode it does not
// take, source data short of its picture) answers false with the code in the
// last image error.
#pragma once

#include <cstdint>

#include "framework/resource/image/pixel_converter.h"

namespace qel {

// libsquish flags of a DXT target (16, 18, 20) and an option word (0 and 2
// cluster fit, 1 range fit, 3 iterative cluster fit); false for any other
// format or option.
[[nodiscard]] bool SquishFlags(int32_t format, uint32_t option, int* flags);

// Rows of `width` pixels of `format` (0, 1, 2, 4, 6, 21, 22) to RGBA8888.
// `nibble` is the first pixel's nibble for format 21; `palette` must hold 16
// (format 21) or 256 (format 22) entries of four bytes.
[[nodiscard]] bool RowsToRgba8888(int32_t format, const uint8_t* source, uint64_t source_pitch,
                                  uint8_t nibble, const uint8_t* palette, uint32_t palette_size,
                                  int32_t width, int32_t height, uint8_t* target,
                                  uint64_t target_pitch);

// To RGBA8888 (target 4) from formats 0, 1, 2, 4, 6, 16, 18, 20, 21, 22, or
// from RGBA8888 to DXT (targets 16, 18, 20).
[[nodiscard]] bool ConvertPixels(const ConvertSource& source, const ConvertTarget& target,
                                 int32_t target_format, uint32_t option);
// DXT blocks (block rows of ceil(width / 4) blocks) to RGBA8888.
[[nodiscard]] bool DecompressDxt(const ConvertSource& source, const ConvertTarget& target,
                                 int32_t source_format, uint32_t option);
[[nodiscard]] bool CompressDxt1(const ConvertSource& source, const ConvertTarget& target,
                                uint32_t option);
// DXT3 and DXT5 (`format` 18 or 20).
[[nodiscard]] bool CompressDxt35(const ConvertSource& source, const ConvertTarget& target,
                                 int32_t format, uint32_t option);
[[nodiscard]] bool CopyPixels(const ConvertSource& source, const ConvertTarget& target);
[[nodiscard]] bool ConvertWithBorder(const ConvertSource& source, const ConvertTarget& target,
                                     int32_t border);
// Mode 1 mirrors every row, 2 reverses the row order.
[[nodiscard]] bool FlipPixels(const ConvertSource& source, const ConvertTarget& target,
                              int32_t mode);
// Clockwise by 1 to 3 quarter turns.
[[nodiscard]] bool RotatePixels(const ConvertSource& source, const ConvertTarget& target,
                                int32_t quarter_turns);

}  // namespace qel
