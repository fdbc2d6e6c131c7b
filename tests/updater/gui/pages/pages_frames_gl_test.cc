// The updater's pages and a closing dialog drawn on the GPU stand-in
// (llvmpipe), the display writing every frame as PNG: the busy page with
// its title, line, spinning indicator and "Please wait...", the progress
// page with its bar half full above the remaining time, and the "OK"
// dialog over the dimmed progress page. The frames stay in the test's
// temporary folder ("qrt_pages_frames") for a look.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "framework/widget/classes/busy_indicator/busyindicator.h"
#include "framework/widget/classes/progress_bar/progressbar.h"
#include "tests/framework/graphics/gl_frame_fixture.h"
#include "tests/framework/graphics/png_read.h"
#include "tests/updater/gui/pages/pages_test_support.h"
#include "tests/updater/gui/png_frames_test.h"
#include "updater/gui/pages/busy_page.h"
#include "updater/gui/pages/closing_dialogs.h"
#include "updater/gui/pages/progress_page.h"
#include "updater/gui/pages/result_message.h"
#include "updater/gui/pages/updater_ids.h"

namespace updater::gui {
namespace {

namespace fs = std::filesystem;
using qel::test::Channel;
using testing::PagesFixture;

constexpr uint32_t kCentreX = 480;
constexpr uint32_t kCentreY = 272;

// Pixel rows of page heights (the page's y points up from the centre).
uint32_t Row(float y) { return static_cast<uint32_t>(static_cast<float>(kCentreY) - y); }

int Brightest(uint32_t pixel) { return std::max({Channel(pixel, 0), Channel(pixel, 1), Channel(pixel, 2)}); }

class PagesFramesGlTest : public testing::PngFramesTest {
 protected:
  PagesFramesGlTest() : PngFramesTest("qrt_pages_frames") {}
  // The newest frame, kept under `name` beside the numbered ones.
  qel::test::PngPixels LastFrame(const char* name) const {
    fs::path last;
    for (const auto& entry : fs::directory_iterator(folder_)) {
      const std::string file = entry.path().filename().string();
      if (file.rfind("frame-", 0) == 0 && entry.path() > last) last = entry.path();
    }
    if (last.empty()) return {};
    fs::copy_file(last, folder_ / (std::string(name) + ".png"),
                  fs::copy_options::overwrite_existing);
    return qel::test::ReadPng(last.string());
  }
  // Pixels of a box brighter than `level` in every channel's maximum.
  static int LitIn(const qel::test::PngPixels& png, uint32_t x0, uint32_t y0, uint32_t x1,
                   uint32_t y1, int level = 200) {
    int lit = 0;
    for (uint32_t y = y0; y < y1; ++y) {
      for (uint32_t x = x0; x < x1; ++x) lit += Brightest(png.At(x, y)) > level;
    }
    return lit;
  }
};

TEST_F(PagesFramesGlTest, TheBusyPageShowsTitleLineIndicatorAndWait) {
  PagesFixture fixture(true);
  ASSERT_TRUE(fixture.ShowBusyPage());
  qel::widget::WidgetBase* busy =
      GetUpdaterPages().GetBusyPage()->FindWidget(qel::ResourceId("", kBusyIndicatorId), 0);
  ASSERT_NE(nullptr, busy);
  static_cast<qel::widget::Busyindicator*>(busy)->Start();
  fixture.gui().RunFor(1000.0f);
  const qel::test::PngPixels png = LastFrame("busy_page");
  ASSERT_TRUE(png.ok);
  ASSERT_EQ(960u, png.width);
  ASSERT_EQ(544u, png.height);
  EXPECT_GT(LitIn(png, 380, Row(260), 580, Row(212)), 100) << "\"System Update\"";
  EXPECT_GT(LitIn(png, 400, Row(-55), 560, Row(-85)), 80) << "\"Please wait...\"";
  EXPECT_GT(LitIn(png, 430, Row(50), 530, Row(-30)), 10) << "the indicator's balls";
  // The line under the title: bright at the centre, fading to the sides.
  EXPECT_GT(Brightest(png.At(kCentreX, Row(208))), 200);
  EXPECT_LT(Brightest(png.At(5, Row(208))), 120);
  // The background picture, not the clear colour, fills the corners.
  for (const auto& [x, y] : {std::pair{5u, 5u}, {954u, 538u}}) {
    const uint32_t pixel = png.At(x, y);
    EXPECT_GT(Channel(pixel, 2), Channel(pixel, 0)) << "blue over red at " << x << "," << y;
    EXPECT_GT(Channel(pixel, 2), 20);
  }
}

TEST_F(PagesFramesGlTest, TheProgressPageShowsItsBarAndTheTimeLeft) {
  PagesFixture fixture(true);
  ASSERT_TRUE(fixture.ShowProgressPage());
  auto* bar = static_cast<qel::widget::Progressbar*>(GetUpdaterPages().GetProgressPage()->FindWidget(
      qel::ResourceId("", kProgressBarId), 0));
  ASSERT_NE(nullptr, bar);
  ASSERT_EQ(0, bar->SetMax(kProgressBarMaximum));
  ASSERT_EQ(0, bar->SetValue(0, 0, 500.0f));
  GetGuiState().remaining_ms = 90000;
  UpdateRemainingTime();
  fixture.gui().RunFor(1000.0f);
  const qel::test::PngPixels png = LastFrame("progress_page");
  ASSERT_TRUE(png.ok);
  // Half of the 760-pixel bar is filled from the left.
  const uint32_t fore = png.At(kCentreX - 300, Row(-70));
  const uint32_t base = png.At(kCentreX + 300, Row(-70));
  EXPECT_GT(Channel(fore, 2), 180) << std::hex << fore;
  EXPECT_LT(Channel(base, 2), 120) << std::hex << base;
  EXPECT_GT(LitIn(png, 330, Row(-97), 630, Row(-127), 180), 80) << "\"90 Seconds Left\"";
  EXPECT_GT(LitIn(png, 100, Row(170), 860, Row(20)), 300) << "the message";
  EXPECT_GT(LitIn(png, 380, Row(260), 580, Row(212)), 100) << "the title";
}

TEST_F(PagesFramesGlTest, TheOkDialogSitsOverTheDimmedProgressPage) {
  PagesFixture fixture(true);
  ASSERT_TRUE(fixture.ShowProgressPage());
  fixture.gui().RunFrames(2);
  const qel::test::PngPixels before = LastFrame("before_dialog");
  ASSERT_TRUE(before.ok);
  ShowErrorOkDialog(static_cast<int32_t>(0x800F0216));
  fixture.gui().RunFor(1500.0f);
  const qel::test::PngPixels png = LastFrame("ok_dialog");
  ASSERT_TRUE(png.ok);
  // Outside the dialog the page is dimmed.
  for (const auto& [x, y] : {std::pair{5u, 5u}, {954u, 538u}}) {
    EXPECT_LT(Brightest(png.At(x, y)), Brightest(before.At(x, y))) << x << "," << y;
  }
  // The dialog's message and its OK button show in the middle.
  EXPECT_GT(LitIn(png, 200, Row(100), 760, Row(0)), 100) << "the message";
  EXPECT_GT(LitIn(png, 420, Row(-80), 540, Row(-120), 150), 10) << "the OK button";
}

}  // namespace
}  // namespace updater::gui
