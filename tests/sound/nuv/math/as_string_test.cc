/*
 * Checks the string and memory helpers: bounded copying and formatting, comparison, number parsing
 * and field splitting. Buffers are kept small so that cutting and termination show in the results.
 * The splitter is driven as a caller would use it, with each returned pointer passed to the next
 * call.
 */
#include "sound/nuv/math/as_string.h"

#include <gtest/gtest.h>

#include <string>

namespace nuv {
namespace {

TEST(AsStringTest, CopiesAndCompares) {
  char buffer[6];
  // The result is the full source length, 9, so a caller can tell that the text was cut to the 5
  // characters that fit before the terminator.
  EXPECT_EQ(9u, AsStrlcpy(buffer, "too long!", sizeof(buffer)));
  EXPECT_STREQ("too l", buffer);
  AsStrlcpy(buffer, "ab", sizeof(buffer));
  AsStrlcat(buffer, "cdef", sizeof(buffer));
  EXPECT_STREQ("abcde", buffer);
  EXPECT_EQ(5u, AsStrlen(buffer));
  EXPECT_EQ(buffer + 2, AsStrchr(buffer, 'c'));
  EXPECT_EQ(buffer + 5, AsStrchr(buffer, '\0'));
  EXPECT_EQ(nullptr, AsStrchr(buffer, 'z'));
  EXPECT_EQ(0, AsStrcmp("abc", "abc"));
  EXPECT_LT(AsStrcmp("abc", "abd"), 0);
  uint8_t bytes[4] = {1, 2, 3, 4};
  AsMemzero(bytes, 2);
  EXPECT_EQ(0, bytes[1]);
  EXPECT_EQ(3, bytes[2]);
  uint8_t copy[4];
  AsMemcpy(copy, bytes, 4);
  EXPECT_EQ(4, copy[3]);
}

TEST(AsStringTest, FormattingAlwaysTerminates) {
  char buffer[8];
  AsSnprintf(buffer, sizeof(buffer), "%s-%d", "abcdef", 42);
  EXPECT_STREQ("abcdef", buffer);  // the formatter gets size - 1
  AsSnprintf(buffer, sizeof(buffer), "%d", 7);
  EXPECT_STREQ("7", buffer);
}

TEST(AsStringTest, CaseRoutines) {
  char text[] = "MiXeD Case";
  AsStrlower(text, 3);
  EXPECT_STREQ("mixeD Case", text);
  EXPECT_EQ(0, AsStrcasecmp("MASTER", "master"));
  EXPECT_NE(0, AsStrcasecmp("MASTER", "mixer"));
  // Only the first 128 characters take part.
  const std::string a = std::string(128, 'x') + "A";
  // The strings differ in letters only at index 128, just past the compared part, so they count as
  // equal.
  const std::string b = std::string(128, 'X') + "b";
  EXPECT_EQ(0, AsStrcasecmp(a.c_str(), b.c_str()));
}

TEST(AsStringTest, NumbersFromText) {
  struct Case {
    const char* text;
    int32_t integer;
    float real;
  };
  // Parsing skips leading blanks and stops at the first character that does not fit, so "1e5"
  // reads as 1: exponents are not understood. The integer wraps at 32 bits: 4294967297 is 2^32 + 1
  // and gives 1.
  const Case cases[] = {{"  42", 42, 42.0f},
                        {"\t-7x", -7, -7.0f},
                        {"+3.75", 3, 3.75f},
                        {"-.5", 0, -0.5f},
                        {"abc", 0, 0.0f},
                        {"1e5", 1, 1.0f},
                        {"4294967297", 1, 4294967297.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.integer, AsAtoi(c.text));
    EXPECT_FLOAT_EQ(c.real, AsAtof(c.text));
  }
}

TEST(AsStringTest, SplitFields) {
  const char* text = "  first , second,,last  ";
  char field[8];
  const char* p = AsSplitField(text, field, sizeof(field));
  EXPECT_STREQ("first", field);
  p = AsSplitField(p, field, sizeof(field));
  EXPECT_STREQ("second", field);
  p = AsSplitField(p, field, sizeof(field));
  // Two separators in a row give an empty field; they are not merged.
  EXPECT_STREQ("", field);
  p = AsSplitField(p, field, sizeof(field));
  EXPECT_STREQ("last", field);
  EXPECT_EQ('\0', *p);
  p = AsSplitField("a:bcdefghijk", field, 4, ':', " ");
  EXPECT_STREQ("a", field);
  AsSplitField(p, field, 4, ':', " ");
  EXPECT_STREQ("bcd", field);
  // The text has 24 characters, so this starts at its terminator, and the call returns the same
  // pointer without moving past the end.
  EXPECT_EQ(text + 24, AsSplitField(text + 24, field, sizeof(field), '\0', " "));
}

}  // namespace
}  // namespace nuv
