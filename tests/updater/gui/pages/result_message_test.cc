/*
 * Checks the texts that tell the user about a result code or the time left. A code is mapped to a
 * string id, the string is fetched through the plugin in the shared state, and the code's short
 * form is appended on a line of its own. The first tests take these steps one at a time, then
 * together, with and without a plugin. The last two cover the remaining time, first as plain text
 * and then as written into the progress page. Tests that need the updater's strings or pages
 * create a PagesFixture first.
 */
#include "updater/gui/pages/result_message.h"

#include <gtest/gtest.h>

#include <string>

#include "framework/widget/web/text/text.h"
#include "tests/updater/gui/pages/pages_test_support.h"
#include "updater/gui/pages/updater_ids.h"
#include "updater/gui/wizard/wizard.h"

namespace updater::gui {
namespace {

using testing::PagesFixture;
using testing::StringOf;

std::u16string Of(const qel::WString& text) { return std::u16string(text.Data(), text.Length()); }

// Many codes lie in runs with a step of 0x10, and the cases probe each end of them. From
// 0x80180217, k = 13 adds 0xD0 and gives 0x801802E7, still a corrupt file; one step more,
// 0x801802F7, falls to the general error, as does 0x80180207, one step before the start. Runs with
// different messages interleave, so neighbours such as 0x801804C6 and 0x801804C7 differ. A code
// that matches nothing, 0 included, gets the general error.
TEST(ResultMessageTest, TheTableGivesEachCodeItsMessage) {
  struct Case {
    uint32_t code;
    uint32_t message;
  };
  const Case cases[] = {
      {0x80182802, kStringReleaseCheckMode},
      {0x800F0231, kStringCannotBeUsed},
      {0x800F0237, kStringCannotBeUsed},
      {0x80182804, kStringCannotBeUsed},
      {0x8018280A, kStringCannotBeUsed},
      {0x801803F7, kStringCannotBeUsed},
      {0x801803FC, kStringCannotBeUsed},
      {0x80180407, kStringCannotBeUsed},
      {0x80180417, kStringCannotBeUsed},
      {0x801804C7, kStringCannotBeUsed},  // k = 12, the last
      {0x801804D7, kStringErrorOccurred},  // k = 13 is past the run
      {0x8018040C, kStringCannotBeUsed},
      {0x801804CC, kStringCannotBeUsed},
      {0x801804DC, kStringErrorOccurred},
      {0x8025BFA6, kStringFileCorrupt},
      {0x80180105, kStringFileCorrupt},
      {0x80180106, kStringFileCorrupt},
      {0x80180217, kStringFileCorrupt},
      {0x801802E7, kStringFileCorrupt},   // k = 13, the last
      {0x801802F7, kStringErrorOccurred},
      {0x8018021F, kStringErrorOccurred},  // inside a run but off its step
      {0x801803F6, kStringFileCorrupt},
      {0x801803FD, kStringFileCorrupt},
      {0x8018040D, kStringFileCorrupt},
      {0x80180416, kStringFileCorrupt},
      {0x801804C6, kStringFileCorrupt},
      {0x801804D6, kStringErrorOccurred},
      {0x8018041D, kStringFileCorrupt},
      {0x801804CD, kStringFileCorrupt},
      {0x801804DD, kStringErrorOccurred},
      {0x80180617, kStringFileCorrupt},
      {0x80180207, kStringErrorOccurred},  // before the first of a run
      {0x00000000, kStringErrorOccurred},
      {0xFFFFFFFF, kStringErrorOccurred},
      {0x800F0216, kStringErrorOccurred},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.message, ResultMessageId(static_cast<int32_t>(c.code))) << std::hex << c.code;
  }
}

// The text is appended, so what the string held stays in front. The line break is added even to an
// empty string, and each half of the code is padded to four hex digits, as the zero code shows.
TEST(ResultMessageTest, TheErrorTextIsTheCodesShortFormOnALineOfItsOwn) {
  qel::WString text(u"before");
  EXPECT_EQ(0, AppendErrorText(static_cast<int32_t>(0x80182802), &text));
  EXPECT_EQ(u"before\n(E8018-2802)", Of(text));
  qel::WString zero;
  EXPECT_EQ(0, AppendErrorText(0, &zero));
  EXPECT_EQ(u"\n(E0000-0000)", Of(zero));
}

TEST(ResultMessageTest, MessagesComeFromTheUpdaterPlugin) {
  PagesFixture fixture;
  // Formatting replaces the old content, unlike AppendErrorText. The same string is used for all
  // four calls, so a leftover from one would show in the next.
  qel::WString out(u"left over");
  FormatResultMessage(&out, static_cast<int32_t>(0x80182802));
  EXPECT_EQ(u"Select [Development Mode] under [Release Check Mode].\n(E8018-2802)", Of(out));
  FormatResultMessage(&out, static_cast<int32_t>(0x8018040C));
  EXPECT_EQ(u"This system software cannot be used with this system.\n(E8018-040C)", Of(out));
  FormatResultMessage(&out, static_cast<int32_t>(0x80180217));
  EXPECT_EQ(u"The file is corrupt.\n(E8018-0217)", Of(out));
  FormatResultMessage(&out, static_cast<int32_t>(0x800F0216));
  EXPECT_EQ(u"An error has occurred.\n(E800F-0216)", Of(out));
}

// The reset state has no plugin to fetch strings from. The code is one with its own message in the
// table, so an empty first line shows that the lookup was skipped, not that the code was unknown.
TEST(ResultMessageTest, WithoutAPluginOnlyTheErrorTextIsLeft) {
  ResetGuiState();
  qel::WString out;
  FormatResultMessage(&out, static_cast<int32_t>(0x80182802));
  EXPECT_EQ(u"\n(E8018-2802)", Of(out));
}

// Both units round down, and the limit itself still counts as seconds: 120000 ms gives 120
// seconds, while 120001 ms is 2 whole minutes. 179999 ms is also 2, since the third minute is not
// complete.
TEST(ResultMessageTest, SecondsUpToTwoMinutesThenWholeMinutes) {
  PagesFixture fixture;
  struct Case {
    uint64_t ms;
    std::u16string text;
  };
  const Case cases[] = {
      {0, u"0 Seconds Left"},
      {999, u"0 Seconds Left"},
      {59999, u"59 Seconds Left"},
      {120000, u"120 Seconds Left"},
      {120001, u"2 Minutes Left"},
      {179999, u"2 Minutes Left"},
      {180000, u"3 Minutes Left"},
      {3600000, u"60 Minutes Left"},
      // Past 2^31 minutes the count is still whole and positive.
      {uint64_t{0x80000000} * 60000, u"2147483648 Minutes Left"},
      {UINT64_MAX, u"307445734561825 Minutes Left"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.text, Of(RemainingTimeText(c.ms))) << c.ms;
}

TEST(ResultMessageTest, TheRemainingTimeGoesIntoTheProgressPagesTimeText) {
  PagesFixture fixture;
  UpdateRemainingTime();  // no progress page: nothing happens
  ASSERT_TRUE(fixture.ShowProgressPage());
  UpdaterPages& pages = GetUpdaterPages();
  ASSERT_NE(nullptr, pages.FindTimeText());
  // Setting the field does not change the page; the text follows only when UpdateRemainingTime is
  // called. 300000 / 60000 gives 5 minutes.
  GetGuiState().remaining_ms = 300000;
  UpdateRemainingTime();
  EXPECT_EQ(u"5 Minutes Left", StringOf(pages.FindTimeText()));
  // Under the two-minute limit, so the unit changes as well, and the new text must replace the old
  // one whole.
  GetGuiState().remaining_ms = 42000;
  UpdateRemainingTime();
  EXPECT_EQ(u"42 Seconds Left", StringOf(pages.FindTimeText()));
}

}  // namespace
}  // namespace updater::gui
