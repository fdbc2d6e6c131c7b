#include <gtest/gtest.h>

#include <cstdarg>
#include <cstring>
#include <string>

#include "platform/kernel/tov_kernel.h"

namespace {

TEST(KernelStringTest, StrncpyAlwaysTerminatesAndPads) {
  char buf[6];
  std::memset(buf, 'z', sizeof buf);
  tovKernelStrncpy(buf, "abcdefgh", sizeof buf);
  EXPECT_STREQ("abcde", buf);
  std::memset(buf, 'z', sizeof buf);
  tovKernelStrncpy(buf, "ab", sizeof buf);
  EXPECT_EQ(0, std::memcmp(buf, "ab\0\0\0\0", 6));
  tovKernelStrncpy(buf, "xyz", 0);  // no room: nothing written
  EXPECT_EQ('a', buf[0]);
}

TEST(KernelStringTest, StrncatAppendsAtMostN) {
  char buf[16] = "ab";
  tovKernelStrncat(buf, "cdefg", 3);
  EXPECT_STREQ("abcde", buf);
  tovKernelStrncat(buf, "", 3);
  EXPECT_STREQ("abcde", buf);
}

TEST(KernelStringTest, StrlcpyAndStrlcat) {
  char buf[8];
  EXPECT_EQ(10u, tovKernelStrlcpy(buf, "0123456789", sizeof buf));
  EXPECT_STREQ("0123456", buf);
  EXPECT_EQ(2u, tovKernelStrlcpy(buf, "ab", sizeof buf));
  EXPECT_EQ(6u, tovKernelStrlcat(buf, "cdef", sizeof buf));
  EXPECT_STREQ("abcdef", buf);
  EXPECT_EQ(9u, tovKernelStrlcat(buf, "ghi", sizeof buf));
  EXPECT_STREQ("abcdefg", buf);
  char unterminated[4] = {'w', 'x', 'y', 'z'};
  EXPECT_EQ(4u + 2u, tovKernelStrlcat(unterminated, "ab", sizeof unterminated));
  EXPECT_EQ(0, std::memcmp(unterminated, "wxyz", 4));
}

int Format(char* dst, size_t size, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int n = tovKernelVsnprintf(dst, size, format, args);
  va_end(args);
  return n;
}

TEST(KernelStringTest, VsnprintfIsBounded) {
  char buf[8];
  EXPECT_EQ(11, Format(buf, sizeof buf, "%s-%d", "abcdef", 1234));
  EXPECT_STREQ("abcdef-", buf);
}

TEST(KernelStringTest, CompareCopyFillParse) {
  EXPECT_EQ(0, tovKernelStrcmp("abc", "abc"));
  EXPECT_LT(tovKernelStrcmp("abc", "abd"), 0);
  EXPECT_EQ(0, tovKernelStrncmp("abcX", "abcY", 3));
  EXPECT_GT(tovKernelStrncmp("abcY", "abcX", 4), 0);
  char buf[4] = {};
  tovKernelMemset(buf, 'q', 3);
  EXPECT_STREQ("qqq", buf);
  tovKernelMemcpy(buf, "ab", 2);
  EXPECT_STREQ("abq", buf);
  char* end = nullptr;
  EXPECT_EQ(0755, tovKernelStrtol("0000755 ", &end, 8));
  EXPECT_EQ(' ', *end);
}

TEST(KernelStringTest, CharClasses) {
  struct Case {
    int c;
    uint32_t bits;
  };
  const Case cases[] = {{'A', 0x41}, {'Z', 0x01},  {'a', 0x42},  {'z', 0x02},  {'5', 0x44},
                        {' ', 0x88}, {'\t', 0x28}, {'\n', 0x28}, {0x01, 0x20}, {0x7F, 0x20},
                        {'!', 0x10}, {'~', 0x10},  {0x80, 0},    {-1, 0},      {0x1000, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.c);
    EXPECT_EQ(c.bits, tovKernelCharClass(c.c));
  }
  // What callers test with 0x97: every visible character has a bit of it,
  // no control character has one.
  for (int c = 0; c < 0x80; ++c) {
    SCOPED_TRACE(c);
    const bool printable = c >= 0x21 && c <= 0x7E;
    if (printable) {
      EXPECT_NE(0u, tovKernelCharClass(c) & 0x97);
    }
    if (c < 0x20 || c == 0x7F) {
      EXPECT_EQ(0u, tovKernelCharClass(c) & 0x97);
    }
  }
}

}  // namespace
