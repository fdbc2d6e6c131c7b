/*
 * Checks a string holder built from either a narrow or a wide string, which converts to the other
 * width when asked. Narrow() and Wide() show which side is stored, while ToString() and
 * ToWString() give the converted results. OwnsBuffer() tells whether a side holds an allocation.
 */
#include "framework/resource/file/dual_string.h"

#include <gtest/gtest.h>

namespace qel {
namespace {

TEST(DualStringTest, NarrowSideGivesBothWidths) {
  const DualString text("abc");
  EXPECT_EQ(String("abc"), text.ToString());
  EXPECT_EQ(WString(u"abc"), text.ToWString());
  // The other side is made on demand and not kept.
  EXPECT_TRUE(text.Wide().IsEmpty());
  EXPECT_FALSE(text.Wide().OwnsBuffer());
}

TEST(DualStringTest, WideSideGivesBothWidths) {
  // Each U+00E9 becomes the two UTF-8 bytes C3 A9, so three wide units turn into five narrow
  // bytes.
  const DualString text(u"\u00e9t\u00e9");
  EXPECT_EQ(String("\xc3\xa9t\xc3\xa9"), text.ToString());
  EXPECT_EQ(WString(u"\u00e9t\u00e9"), text.ToWString());
  EXPECT_TRUE(text.Narrow().IsEmpty());
}

TEST(DualStringTest, CopiesOfStrings) {
  const String narrow("narrow");
  const WString wide(u"wide");
  EXPECT_EQ(narrow, DualString(narrow).ToString());
  EXPECT_EQ(WString(u"narrow"), DualString(narrow).ToWString());
  EXPECT_EQ(String("wide"), DualString(wide).ToString());
}

TEST(DualStringTest, EmptySidesAllocateNothing) {
  // Braces are needed here: with parentheses around WString() the line would declare a function.
  const DualString from_empty_wide{WString()};
  EXPECT_TRUE(from_empty_wide.ToString().IsEmpty());
  EXPECT_TRUE(from_empty_wide.ToWString().IsEmpty());
  const DualString from_empty_narrow{String()};
  EXPECT_FALSE(from_empty_narrow.Narrow().OwnsBuffer());
  EXPECT_FALSE(from_empty_narrow.ToWString().OwnsBuffer());
  EXPECT_FALSE(DualString().ToString().OwnsBuffer());
  // The cast gives the null pointer the narrow character type, so the narrow constructor is the
  // one exercised.
  EXPECT_FALSE(DualString(static_cast<const char*>(nullptr)).Narrow().OwnsBuffer());
}

TEST(DualStringTest, ABrokenNarrowSideConvertsToNothing) {
  // C3 opens a two-byte UTF-8 sequence and nothing follows it. The whole conversion comes out
  // empty, without keeping "ab", while the stored narrow side still comes back byte for byte.
  const DualString text("ab\xc3");
  EXPECT_TRUE(text.ToWString().IsEmpty());
  EXPECT_EQ(String("ab\xc3"), text.ToString());
}

}  // namespace
}  // namespace qel
