// The key under which a glyph cache keeps a rendering, and its hash.
#pragma once

#include <cstdint>

namespace qel {

// 36 bytes: two integers and seven floats, as a cache compares them.
struct SysGlyphKey {
  int32_t face_number;
  uint32_t code;
  float size_h;  // horizontal resolution x horizontal char size
  float size_v;  // vertical resolution x vertical char size
  float pixel_format;
  float zero;
  float skew_h;
  float skew_v;
  float embolden;
};
static_assert(sizeof(SysGlyphKey) == 36);

// From the SHA-1 digest of the key's bytes: digest bytes 7, 11, 13 and 17
// from the top byte down, exclusive-or the character code.
uint32_t SysGlyphKeyHash(const SysGlyphKey& key);

}  // namespace qel
