/*
 * Checks how tovErrorFormatCode turns a 32-bit code into E, four hex digits, a dash and four more,
 * and what it does when the buffer is too small or null.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/error/tov_error.h"

namespace {

TEST(ErrorFormatTest, PrintableForms) {
  struct Case {
    uint32_t code;
    const char* text;
  };
  const Case cases[] = {{0x80180006, "E8018-0006"},
                        {0x800F0216, "E800F-0216"},
                        {0x80AF0702, "E80AF-0702"},
                        {0x00000000, "E0000-0000"},
                        {0xFFFFFFFF, "EFFFF-FFFF"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    char buf[64];
    // Filled so that a missing terminator would show.
    std::memset(buf, 'z', sizeof buf);
    EXPECT_EQ(0, tovErrorFormatCode(static_cast<int32_t>(c.code), buf, sizeof buf));
    EXPECT_STREQ(c.text, buf);
  }
}

TEST(ErrorFormatTest, BufferSizes) {
  // Ten characters and the terminator just fit; with 10 the text is refused whole and left empty,
  // not cut.
  char buf[11];
  EXPECT_EQ(0, tovErrorFormatCode(static_cast<int32_t>(0x80180006), buf, 11));
  EXPECT_STREQ("E8018-0006", buf);
  EXPECT_EQ(kTovErrorErrorBufferTooSmall,
            tovErrorFormatCode(static_cast<int32_t>(0x80180006), buf, 10));
  EXPECT_STREQ("", buf);
  EXPECT_EQ(kTovErrorErrorBufferTooSmall, tovErrorFormatCode(1, buf, 0));
  EXPECT_LT(tovErrorFormatCode(1, nullptr, 64), 0);
}

}  // namespace
