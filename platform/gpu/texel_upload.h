// Turns the tight rows of one level into what GL takes.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gpu/texel_format.h"
#include "platform/gpu/texel_layout.h"

namespace platform::gpu {

struct UploadImage {
  bool compressed = false;
  uint32_t internal_format = 0;  // GLenum
  uint32_t format = 0;           // GLenum (uncompressed)
  uint32_t type = 0;             // GLenum (uncompressed)
  int32_t swizzle[4] = {};       // GL_TEXTURE_SWIZZLE_R .. A
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t row_length = 0;       // texels from one row of data to the next (unpack row length)
  std::vector<uint8_t> data;     // rows, unpack alignment 1
};

// `rows` is what GatherLevel read (rows `level.row_bytes` apart); `palette`
// the colour table's bytes (RGBA8 entries) for the index formats. False for
// a format GL cannot be given.
bool ConvertLevel(const TexelFormat& format, const LevelGeometry& level,
                  std::vector<uint8_t> rows, const std::vector<uint8_t>& palette,
                  UploadImage* out);

// Palette bytes an index format reads: 16 or 256 RGBA8 entries; 0 otherwise.
uint32_t PaletteBytes(const TexelFormat& format);

// True when GL's storage of the format holds the memory's own bytes, so that
// GL-written texels can be read back into memory (RGBA8, BGRA8, A8, L8).
bool StorageMatchesMemory(const TexelFormat& format);

}  // namespace platform::gpu
