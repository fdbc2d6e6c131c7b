/*
 * Reduces a glyph key to 32 bits from its raw bytes, so keys differing only in a zero's sign can
 * hash apart.
 */
#include "framework/drawobj/font/sys_glyph_key.h"

#include "framework/runtime/hash/sha1.h"

namespace qel {

uint32_t SysGlyphKeyHash(const SysGlyphKey& key) {
  uint8_t digest[kSha1DigestSize] = {};
  (void)Sha1::Digest(&key, sizeof key, digest);
  const uint32_t mixed = (uint32_t{digest[7]} << 24) | (uint32_t{digest[11]} << 16) |
                         (uint32_t{digest[13]} << 8) | uint32_t{digest[17]};
  return mixed ^ key.code;
}

}  // namespace qel
