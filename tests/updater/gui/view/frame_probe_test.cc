#include "updater/gui/view/frame_probe.h"

#include <gtest/gtest.h>

#include <string>

namespace updater::gui {
namespace {

// The probe's strings stay on one line and inside their quotes, whatever
// the text holds.
TEST(FrameProbeTest, StringsAreWrittenAsOneLineOfUtf8) {
  struct Case {
    const char* name;
    std::u16string text;
    std::string written;
  };
  const Case kCases[] = {
      {"plain", u"System Update", "System Update"},
      {"line breaks", u"a\nb", "a\\nb"},
      {"quotes and backslashes", u"say \"\\\"", "say \\\"\\\\\\\""},
      {"two- and three-byte forms", u"\u00e9\u30a2", "\xc3\xa9\xe3\x82\xa2"},
      {"a surrogate pair", u"\U0001F600", "\xf0\x9f\x98\x80"},
      {"a lone surrogate", u"\xd800x", "\xed\xa0\x80x"},
      {"empty", u"", ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    qel::WString text;
    text.Assign(c.text.c_str());
    EXPECT_EQ(c.written, EscapedUtf8(text));
  }
}

TEST(FrameProbeTest, NoFrameworkShowsNothing) { EXPECT_EQ("", DescribeShownContent(nullptr)); }

}  // namespace
}  // namespace updater::gui
