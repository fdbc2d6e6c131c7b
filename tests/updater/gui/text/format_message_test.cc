/*
 * Checks how FormatMessage fills %1 to %9 from its arguments and what becomes of other uses of the
 * percent sign. Each result replaces the previous contents of the output string, and each call is
 * expected to answer 0.
 */
#include "updater/gui/text/format_message.h"

#include <gtest/gtest.h>

#include <string>

namespace updater {
namespace {

std::u16string Text(const qel::WString& text) { return std::u16string(text.Data(), text.Length()); }

TEST(FormatMessageTest, Placeholders) {
  struct Case {
    const char* name;
    const char16_t* message;
    std::u16string expected;
  };
  // A percent sign takes the character after it along, whatever it is: in "a% b%-c" the space and
  // the dash vanish too, leaving "abc".
  const Case kCases[] = {
      {"the percentage template", u"%1%%", u"50%"},
      {"no placeholder is a copy", u"Please wait...", u"Please wait..."},
      {"each number its argument", u"%9-%2-%1", u"nine-two-50"},
      {"an argument twice", u"%1 and %1", u"50 and 50"},
      {"%0 vanishes", u"a%0b", u"ab"},
      {"a letter vanishes", u"a%xb%Zc", u"abc"},
      {"other characters vanish", u"a% b%-c", u"abc"},
      {"a lone % at the end is dropped", u"100%", u"100"},
      {"only a %", u"%", u""},
      {"empty template", u"", u""},
      {"a missing argument is empty", u"[%3]", u"[]"},
      {"text around", u"Restart in %1 seconds.", u"Restart in 50 seconds."},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Starts with text in it, so a call that appended or wrote nothing would be noticed.
    qel::WString out(u"old contents");
    ASSERT_EQ(0, FormatMessage(&out, c.message, u"50", u"two", nullptr, nullptr, nullptr, nullptr,
                               nullptr, nullptr, u"nine"));
    EXPECT_EQ(c.expected, Text(out));
  }
}

TEST(FormatMessageTest, ANullTemplateGivesTheEmptyString) {
  qel::WString out(u"old");
  ASSERT_EQ(0, FormatMessage(&out, nullptr, u"x"));
  EXPECT_TRUE(out.IsEmpty());
  // The result must be an empty string without a buffer of its own, although the string held text
  // before.
  EXPECT_FALSE(out.OwnsBuffer());
}

}  // namespace
}  // namespace updater
