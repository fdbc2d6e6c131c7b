/*
 * Checks how FreeType error numbers become the library's result codes: inclusive ranges are spread
 * over a table of 256 expected codes, and the mapping is then compared with it number by number.
 */
#include "framework/drawobj/font/sys_font_engine.h"

#include <gtest/gtest.h>

#include "framework/drawobj/font/sys_font_result.h"

namespace {

using namespace qel;

TEST(SysFontMapEngineErrorTest, EveryFreeTypeNumberHasItsCode) {
  struct Range {
    // Both ends belong to the range, so {0x02, 0x03} covers two numbers.
    int32_t first, last;
    int32_t code;
  };
  const Range ranges[] = {
      {0x00, 0x00, kSysFontOk},
      {0x01, 0x01, kSysFontErrorOpen},
      {0x51, 0x51, kSysFontErrorOpen},
      {0x02, 0x03, kSysFontErrorUnreadable},
      {0x54, 0x58, kSysFontErrorUnreadable},
      {0x04, 0x05, kSysFontErrorVersion},
      {0x06, 0x06, kSysFontErrorInvalidArgument},
      {0x07, 0x07, kSysFontErrorUnsupported},
      {0x0A, 0x0A, kSysFontErrorUnsupported},
      {0x10, 0x17, kSysFontErrorUnsupported},
      {0x61, 0x63, kSysFontErrorUnsupported},
      {0x70, 0x70, kSysFontErrorUnsupported},
      {0x08, 0x09, kSysFontErrorCorrupt},
      {0x20, 0x28, kSysFontErrorCorrupt},
      {0x30, 0x31, kSysFontErrorCorrupt},
      {0x80, 0x9B, kSysFontErrorCorrupt},
      {0xA0, 0xA3, kSysFontErrorCorrupt},
      {0xB0, 0xBA, kSysFontErrorCorrupt},
      {0x40, 0x41, kSysFontErrorNoMemory},
      {0x52, 0x53, kSysFontErrorSeek},
  };
  int32_t expected[256];
  // This fill has to come before the ranges are laid over it: a number in no range, such as 0x0B
  // or 0x18, keeps kSysFontErrorEngine and is still checked.
  for (int32_t& code : expected) code = kSysFontErrorEngine;
  for (const Range& r : ranges) {
    for (int32_t e = r.first; e <= r.last; ++e) expected[e] = r.code;
  }
  for (int32_t e = 0; e < 256; ++e) {
    SCOPED_TRACE(e);
    EXPECT_EQ(expected[e], SysFontMapEngineError(e));
  }
  // Only the low byte names the error; a module's bits above it do not count.
  EXPECT_EQ(kSysFontErrorNoMemory, SysFontMapEngineError(0x1040));
}

}  // namespace
