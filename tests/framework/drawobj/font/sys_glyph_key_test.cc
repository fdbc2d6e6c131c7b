/*
 * Pins SysGlyphKeyHash to fixed results for two keys, one with its last five fields zero and one
 * with a negative fraction among them, so a change to any hashed byte shows up.
 */
#include "framework/drawobj/font/sys_glyph_key.h"

#include <gtest/gtest.h>

namespace {

using qel::SysGlyphKey;

TEST(SysGlyphKeyTest, TheHashTakesFourDigestBytesAndTheCode) {
  // Expected values from an independent SHA-1 of the 36 little-endian bytes.
  struct Case {
    const char* name;
    SysGlyphKey key;
    uint32_t hash;
  };
  const Case cases[] = {
      {"memory face, 'A', 8 bits at 20 px", {18, 'A', 1440, 1440, 0, 0, 0, 0, 0}, 0x564c332b},
      {"built-in face, sun, effects", {0, 0x65E5, 2560, 2560, 2, 0, -12.5f, 15, 40}, 0x241dcb59},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.hash, qel::SysGlyphKeyHash(c.key));
  }
}

}  // namespace
