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
#include <vector>

#include "framework/widget/classes/busy_indicator/busyindicator.h"
#include "framework/widget/classes/progress_bar/progressbar.h"
#include "framework/widget/web/text/text.h"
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
  // The rows of a box that hold a pixel brighter than `level`, as bands of
  // rows at most a few rows apart: one band a line of text.
  struct Band {
    uint32_t top;
    uint32_t bottom;  // past the last row
  };
  static std::vector<Band> LitBands(const qel::test::PngPixels& png, uint32_t x0, uint32_t y0,
                                    uint32_t x1, uint32_t y1, int level = 200) {
    std::vector<Band> bands;
    for (uint32_t y = y0; y < y1; ++y) {
      const bool lit = LitIn(png, x0, y, x1, y + 1, level) > 0;
      if (!lit) continue;
      // Rows a dot or an accent away belong to the line beside them.
      const bool joins = !bands.empty() && y <= bands.back().bottom + 3;
      if (!joins) bands.push_back({y, y + 1});
      bands.back().bottom = y + 1;
    }
    return bands;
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

// Messages longer than the dialog is wide wrap within the message's box
// (560 wide, centred on a 640-wide panel, drawn a little larger by the
// dialog's depth): every line, the error text's included, is drawn there
// and nothing of it reaches the panel's sides. A dialog's "OK" sits in the
// middle of its button.
TEST_F(PagesFramesGlTest, LongMessagesWrapWithinTheDialogAndOkIsCentred) {
  struct Case {
    const char* name;
    void (*show)(int32_t code);
    uint32_t code;
    uint32_t min_lines;
    float text_bottom;  // page y below which the message's box ends
    bool ok_button;
  };
  const Case cases[] = {
      {"the release check's dialog", ShowVerifyFailedDialog, 0x80182802, 2, -60.0f, true},
      {"the retry's message-only dialog", ShowUpdateFailedDialog, 0x801803F5, 4, -150.0f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PagesFixture fixture(true);
    ASSERT_TRUE(fixture.ShowProgressPage());
    c.show(static_cast<int32_t>(c.code));
    fixture.gui().RunFor(1500.0f);
    const qel::test::PngPixels png = LastFrame(c.ok_button ? "ok_dialog_long" : "message_long");
    ASSERT_TRUE(png.ok);

    // The laid-out message: no line wider than its box.
    qel::widget::WidgetBase* part = GetCommonDialogPart(GetClosingDialogId(), 1);
    ASSERT_NE(nullptr, part);
    ASSERT_NE(0, part->IsKindOf(qel::widget::Text::StaticTypeName()));
    auto* message = static_cast<qel::widget::Text*>(part);
    uint32_t lines = 0;
    ASSERT_EQ(0, message->GetLayoutInfo(&lines));
    EXPECT_GE(lines, c.min_lines);
    for (uint32_t line = 0; line < lines; ++line) {
      qel::TextLineInfo info;
      ASSERT_EQ(0, message->GetLineInfo(line, &info));
      EXPECT_LE(info.rect.width, 560.0f) << "line " << line;
    }

    // On screen the panel spans x 150..810, the message's box 185..775.
    const std::vector<Band> bands = LitBands(png, 150, Row(150), 810, Row(c.text_bottom));
    uint32_t drawn = 0;
    for (const Band& band : bands) {
      SCOPED_TRACE("rows " + std::to_string(band.top) + ".." + std::to_string(band.bottom));
      drawn += LitIn(png, 185, band.top, 775, band.bottom) > 20;
      EXPECT_EQ(0, LitIn(png, 150, band.top, 185, band.bottom)) << "left of the box";
      EXPECT_EQ(0, LitIn(png, 775, band.top, 810, band.bottom)) << "right of the box";
    }
    EXPECT_GE(drawn, c.min_lines) << "lines drawn";
    if (!c.ok_button) continue;

    // The label's lit pixels balance around the button's centre; the
    // label is white over the focused button's pale face.
    uint64_t sum = 0;
    uint64_t count = 0;
    for (uint32_t y = Row(-72); y < Row(-128); ++y) {
      for (uint32_t x = 360; x < 600; ++x) {
        if (Brightest(png.At(x, y)) > 245) {
          sum += x;
          ++count;
        }
      }
    }
    ASSERT_GT(count, 10u) << "the OK label";
    const double centre = static_cast<double>(sum) / static_cast<double>(count);
    EXPECT_NEAR(static_cast<double>(kCentreX), centre, 12.0) << "the OK label's centre";
  }
}

}  // namespace
}  // namespace updater::gui
