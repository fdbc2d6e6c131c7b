// The clipboard of the shell utilities' stand-in.
#include "platform/shellutil/tov_shell_util.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/shellutil/shell_util_testing.h"
#include "tests/support/temp_unit.h"

namespace platform {
namespace {

class ShellUtilTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetShellUtilForTesting(); }
  void TearDown() override { ResetShellUtilForTesting(); }

  static std::u16string Get(uint32_t capacity) {
    std::vector<char16_t> buffer(capacity + 1, u'#');
    EXPECT_EQ(kTovShellUtilOk, tovShellUtilGetClipboardText(buffer.data(), capacity, 0));
    return std::u16string(buffer.data());
  }
};

TEST_F(ShellUtilTest, TextGoesInAndComesOutTerminated) {
  qrt_test::TempUnit unit;
  EXPECT_EQ(0, tovShellUtilQueryClipboard());
  EXPECT_EQ(u"", Get(10));
  const std::u16string text = u"h\u00e9llo";
  ASSERT_EQ(kTovShellUtilOk, tovShellUtilSetClipboardText(text.data(), 5));
  EXPECT_NE(0, tovShellUtilQueryClipboard());
  EXPECT_EQ(text, Get(kTovShellUtilClipboardMax));
  EXPECT_EQ(u"h\u00e9l", Get(3)) << "cut to the capacity, terminated after it";
  ASSERT_EQ(kTovShellUtilOk, tovShellUtilSetClipboardText(nullptr, 0));
  EXPECT_EQ(0, tovShellUtilQueryClipboard());
}

TEST_F(ShellUtilTest, TheClipboardHoldsAtMost8189Units) {
  qrt_test::TempUnit unit;
  const std::u16string full(kTovShellUtilClipboardMax, u'a');
  ASSERT_EQ(kTovShellUtilOk, tovShellUtilSetClipboardText(full.data(), kTovShellUtilClipboardMax));
  EXPECT_EQ(full, Get(kTovShellUtilClipboardMax));
  const std::u16string over(kTovShellUtilClipboardMax + 1, u'b');
  EXPECT_EQ(kTovShellUtilErrorTooLong,
            tovShellUtilSetClipboardText(over.data(), kTovShellUtilClipboardMax + 1));
  EXPECT_EQ(full, ClipboardForTesting()) << "a refused text leaves the clipboard alone";
  EXPECT_EQ(kTovShellUtilErrorTooLong,
            tovShellUtilSetClipboardString(std::string(kTovShellUtilClipboardMax + 1, 'c').c_str()));
}

TEST_F(ShellUtilTest, Utf8StringsAreDecodedOrRefused) {
  qrt_test::TempUnit unit;
  ASSERT_EQ(kTovShellUtilOk, tovShellUtilSetClipboardString("a\xC3\xA9\xF0\x9F\x98\x80"));
  EXPECT_EQ(u"a\u00e9\U0001F600", ClipboardForTesting());
  const char* bad[] = {"\xC3", "\xC0\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xFF"};
  for (const char* text : bad) {
    SCOPED_TRACE(testing::PrintToString(std::string(text)));
    EXPECT_EQ(kTovShellUtilErrorBadText, tovShellUtilSetClipboardString(text));
  }
  EXPECT_EQ(u"a\u00e9\U0001F600", ClipboardForTesting());
  EXPECT_EQ(kTovShellUtilErrorInvalidArg, tovShellUtilSetClipboardString(nullptr));
  EXPECT_EQ(kTovShellUtilErrorInvalidArg, tovShellUtilGetClipboardText(nullptr, 4, 0));
  char16_t buffer[4];
  EXPECT_EQ(kTovShellUtilErrorInvalidArg, tovShellUtilGetClipboardText(buffer, 3, 1));
}

TEST_F(ShellUtilTest, UnitFaultsFailTheCalls) {
  qrt_test::TempUnit unit(
      "fault.tovShellUtilGetClipboardText = 1:0x80102099\n"
      "fault.tovShellUtilSetClipboardText = 1:0x80102098\n");
  const char16_t text[] = u"x";
  EXPECT_EQ(static_cast<int32_t>(0x80102098), tovShellUtilSetClipboardText(text, 1));
  EXPECT_EQ(u"", ClipboardForTesting());
  char16_t buffer[4] = {u'z', u'z', 0, 0};
  EXPECT_EQ(static_cast<int32_t>(0x80102099), tovShellUtilGetClipboardText(buffer, 3, 0));
  EXPECT_EQ(u'z', buffer[0]) << "a failed read writes nothing";
}

}  // namespace
}  // namespace platform
