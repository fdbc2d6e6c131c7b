/*
 * Draws the text view's screens and checks them by counting pixels of one colour in a band eight
 * rows high, so a test sees that something was drawn there, not which words. While the view is up
 * the count reads its shown buffer; after an error screen, which ends the view, it reads the last
 * frame the display kept. The fixture sets the frame buffers up and releases them around its
 * tests, so a test that shows an error screen has to set them up again before it returns. The mode
 * table at the end needs no screen.
 */
#include "updater/text_view.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "platform/display/display_testing.h"
#include "platform/display/tov_display.h"
#include "platform/kernel/debug_capture.h"
#include "updater/debug_font.h"
#include "updater/engine/engine_result.h"
#include "updater/phase_runner.h"
#include "updater/reporter.h"

namespace updater {
namespace {

// Pixels of a colour in rows [y, y + 8) of the shown buffer.
int CountInRow(int y, uint32_t colour) {
  const uint32_t* shown = TextViewShownBuffer();
  int n = 0;
  // Rows are kFramePitch pixels apart in memory while only kFrameWidth of them are counted;
  // stepping by the width would read the wrong rows wherever the two differ.
  for (int row = y; row < y + 8; ++row)
    for (int x = 0; x < kFrameWidth; ++x) n += shown[row * kFramePitch + x] == colour;
  return n;
}

// The '.' glyph sets four pixels, so a row of n dots sets 4n.
int DotsInProgressRow() { return CountInRow(105, kColourProgress) / 4; }

class TextViewTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetReporterForTesting();
    SetServiceReportOps(ServiceReportOps{});
    ASSERT_EQ(0, SetUpFrameBuffers());
    // Read after the buffers are set up, so a frame shown by the set-up itself would not be
    // counted.
    frames_before_ = platform::DisplayFrameCount();
  }
  void TearDown() override {
    EXPECT_EQ(0, ReleaseFrameBuffers());
    ResetReporterForTesting();
  }
  int frames_before_ = 0;
};

TEST_F(TextViewTest, ProgressRowHasThirtyEightDotsAtMost) {
  ASSERT_EQ(0, ShowMessage(kPhaseVerify2 | kPhaseStartFlag, 0, "verifying data phase 2..."));
  EXPECT_EQ(0, DotsInProgressRow());
  // Half of 38 dots is 19. Values outside 0 to 100 are held to the ends, and the two extremes
  // would overflow a 32-bit percent * 38 if they were multiplied first.
  const struct { int32_t percent; int dots; } cases[] = {
      {0, 0}, {-5, 0}, {50, 19}, {100, 38}, {150, 38}, {INT32_MAX, 38}, {INT32_MIN, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.percent);
    ASSERT_EQ(0, ShowMessage(kPhaseVerify2, 0, "verifying data phase 2..."));
    ASSERT_EQ(0, ShowProgress(kPhaseVerify2, 0, c.percent));
    EXPECT_EQ(c.dots, DotsInProgressRow());
  }
  // One opening message, then a message and a progress report for each of the seven cases: 1 + 7 *
  // 2 = 15.
  EXPECT_EQ(15, platform::DisplayFrameCount() - frames_before_) << "every screen reaches the display";
}

TEST_F(TextViewTest, OnlyTheFirmwarePhaseWarnsNotToTurnOff) {
  ASSERT_EQ(0, ShowMessage(kPhaseVerify2 | kPhaseStartFlag, 0, "verifying data phase 2..."));
  // The warning's row uses the progress colour, so it has to be empty in a verify phase before a
  // count above zero means anything in the firmware phase.
  EXPECT_EQ(0, CountInRow(145, kColourProgress));
  ASSERT_EQ(0, ShowMessage(kPhaseFirmware | kPhaseStartFlag, 0, "updating system firmware..."));
  EXPECT_GT(CountInRow(145, kColourProgress), 0);
  EXPECT_GT(CountInRow(30, kColourWhite), 0) << "the title";
}

TEST_F(TextViewTest, ErrorScreenBlinksThirtySecondsThenTheViewIsDone) {
  const int frames = platform::DisplayFrameCount();
  platform::DebugCapture console;
  ASSERT_EQ(0, ShowErrorScreen(static_cast<int32_t>(0x80180101), "verifying data phase 1 failed."));
  // The console says what the screen promises, once, rather than stand
  // silent for the 30 seconds.
  EXPECT_EQ("[INFO]System will automatically restart in 30 sec.\n", console.Text());
  EXPECT_EQ(30, platform::DisplayFrameCount() - frames);
  // The error screen returns only after its 30 frames and leaves the view not ready, so later
  // reports get kTextViewNotReady.
  EXPECT_FALSE(TextViewReady());
  EXPECT_EQ(kTextViewNotReady, ShowMessage(3, 0, "late"));
  EXPECT_EQ(kTextViewNotReady, ShowProgress(3, 0, 10));
  EXPECT_EQ(frames + 30, platform::DisplayFrameCount()) << "a late report draws nothing";
  ASSERT_EQ(0, SetUpFrameBuffers()) << "for TearDown";
}

// Pixels of the error colour in rows [y, y + 8) of the last frame shown.
int ErrorPixelsInLastFrame(int y) {
  const platform::DisplayFrame frame = platform::LastDisplayFrameForTesting();
  int n = 0;
  for (int row = y; row < y + 8; ++row) {
    for (uint32_t x = 0; x < frame.width; ++x) {
      // The kept frame has no padding: its rows are frame.width pixels apart, at four bytes each.
      // The fourth byte is not compared.
      const uint8_t* p = &frame.pixels[(row * frame.width + x) * 4];
      n += p[0] == 0xC0 && p[1] == 0xC0 && p[2] == 0x00;  // 0x8000C0C0, byte 0 red
    }
  }
  return n;
}

TEST_F(TextViewTest, ReleaseCheckErrorShowsItsTwoLinesInsteadOfTheCode) {
  EXPECT_EQ(0, ShowErrorScreen(static_cast<int32_t>(0x80180101), "verifying data phase 1 failed."));
  const int code_row = ErrorPixelsInLastFrame(135);  // "80180101"
  const int blinking_row = ErrorPixelsInLastFrame(95);
  // The first error screen ended the view, so the second needs new buffers; both rows were counted
  // before this, while the first screen was still the last frame.
  ASSERT_EQ(0, SetUpFrameBuffers());
  EXPECT_EQ(0,
            ShowErrorScreen(kEngineErrorReleaseCheckMode, "release mode check mode is enabled."));
  const int release_row = ErrorPixelsInLastFrame(135);  // "Please set release check mode ..."
  EXPECT_GT(code_row, 0);
  EXPECT_GT(release_row, code_row * 3) << "a long line instead of eight digits";
  EXPECT_GT(blinking_row, 0) << "the last frame of the blink shows the lines in colour";
  ASSERT_EQ(0, SetUpFrameBuffers()) << "for TearDown";
}

TEST(PhaseRunnerTest, ModeAdvanceTable) {
  // Applied again and again, 0x10 becomes 0x11, then 0x12, and stays there. 0x40 to 0x42 go
  // straight to 0xFF, while modes ending in 3, 0xFF and 0x00 come back unchanged.
  const struct { uint8_t read, written; } cases[] = {
      {0x10, 0x11}, {0x11, 0x12}, {0x12, 0x12}, {0x13, 0x13}, {0x20, 0x21}, {0x21, 0x22},
      {0x22, 0x22}, {0x23, 0x23}, {0x30, 0x31}, {0x31, 0x32}, {0x32, 0x32}, {0x33, 0x33},
      {0x40, 0xFF}, {0x41, 0xFF}, {0x42, 0xFF}, {0x43, 0x43}, {0xFF, 0xFF}, {0x00, 0x00}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.read);
    EXPECT_EQ(c.written, AdvanceUpdateMode(c.read));
  }
}

}  // namespace
}  // namespace updater
