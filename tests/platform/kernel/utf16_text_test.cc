// The platform's UTF-8 to UTF-16 decoder.
#include "platform/kernel/utf16_text.h"

#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

TEST(Utf16TextTest, DecodesWellFormedUtf8AndRefusesTheRest) {
  struct Case {
    const char* text;
    bool ok;
    std::u16string expected;
  };
  const Case cases[] = {
      {"abc", true, u"abc"},
      {"\xC3\xA9", true, u"\u00e9"},
      {"\xE2\x82\xAC", true, u"\u20ac"},
      {"\xF0\x9F\x98\x80", true, u"\U0001F600"},
      {"\xC0\xAF", false, u""},
      {"\xED\xA0\x80", false, u""},
      {"\xF4\x90\x80\x80", false, u""},
      {"\xE2\x82", false, u""},
      {"\x80", false, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::u16string out;
    EXPECT_EQ(c.ok, Utf8ToUtf16(c.text, &out));
    if (c.ok) {
      EXPECT_EQ(c.expected, out);
    }
  }
}

}  // namespace
}  // namespace platform
