// Dialogs drawn on the GPU stand-in (EGL surfaceless, GLES on llvmpipe),
// the display writing each frame as a PNG file that the tests read back:
// the plane behind a dialog dims, darkens or blacks out a white page.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/widget/base/widget_globals.h"
#include "framework/widget/classes/page/page.h"
#include "framework/widget/classes/plane/plane.h"
#include "platform/display/display_frames.h"
#include "tests/framework/graphics/gl_frame_fixture.h"
#include "tests/framework/graphics/png_read.h"
#include "tests/updater/gui/gui_test_support.h"
#include "tests/updater/gui/png_frames_test.h"
#include "updater/gui/dialog/common_dialog.h"

namespace updater::gui {
namespace {

namespace fs = std::filesystem;
using testing::GuiFixture;
using testing::GuiFixtureOptions;

class CountingListener : public DialogListener {
 public:
  void OnResult(int32_t, int32_t) override {}
};

class DialogFramesGlTest : public testing::PngFramesTest {
 protected:
  DialogFramesGlTest() : PngFramesTest("qrt_dialog_frames") {}
  // The frames so far; the last one read back.
  qel::test::PngPixels LastFrame(const GuiFixture& fixture) {
    return qel::test::ReadShownFrame(folder_, static_cast<int>(shown_));
  }
  // A white page under everything, then a dialog over it.
  qel::test::PngPixels DialogOverWhite(GuiFixture* fixture, int32_t mode, int32_t type = 0) {
    qel::app::PageOpenParam param;
    param.drawPriority = 200;
    qel::widget::Page* page = fixture->plugin()->PageOpen(qel::ResourceId("page_a"), std::move(param));
    EXPECT_NE(nullptr, page);
    if (page != nullptr && page != white_page_) {
      white_page_ = page;
      auto* white = qel::NewForTest<qel::widget::Plane>(page, 0);
      EXPECT_EQ(0, white->SetSize(qel::Vector4(960.0f, 544.0f, 0.0f, 0.0f)));
      white->SetColor(qel::Vector4(1.0f, 1.0f, 1.0f, 1.0f));
    }
    const int32_t id =
        OpenCommonDialogEx(fixture->plugin(), -1, -1, false, false, mode, u"", u"m",
                           GetCommonDialogType(type), std::make_unique<CountingListener>());
    EXPECT_GE(id, 0);
    const int frames = 40;
    fixture->RunFrames(frames);
    // The panel draws once the text system's thread has laid out its texts.
    if (CommonDialog* dialog = CommonDialog::Find(id)) {
      (void)fixture->RunUntilButtonsReady(dialog, "dialog type " + std::to_string(type));
    }
    shown_ = static_cast<uint64_t>(platform::DisplayFrameCount());
    qel::test::PngPixels png = LastFrame(*fixture);
    if (CommonDialog* dialog = CommonDialog::Find(id)) {
      dialog->Release();
      fixture->RunFor(800.0f);
    }
    return png;
  }
  uint64_t shown_ = 0;
  // The page that has its white plane.
  qel::widget::Page* white_page_ = nullptr;
};

GuiFixtureOptions StandIn(uint32_t run_mode = 0) {
  GuiFixtureOptions options;
  options.stand_in = true;
  options.text_renderer = true;
  options.run_mode = run_mode;
  options.pages = {"page_a"};
  return options;
}

TEST_F(DialogFramesGlTest, TheBackgroundPlaneDimsDarkensOrBlacksOutThePageBehind) {
  struct Case {
    const char* name;
    int32_t mode;
    uint32_t corner;  // a pixel outside the dialog
  };
  const Case cases[] = {
      {"dim: 30 % black over white", kDialogBackgroundDim, qel::test::Rgba(179, 179, 179, 255)},
      {"dark", kDialogBackgroundDark, qel::test::Rgba(14, 14, 18, 255)},
      {"black", kDialogBackgroundBlack, qel::test::Rgba(0, 0, 0, 255)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GuiFixture fixture(StandIn());
    const qel::test::PngPixels png = DialogOverWhite(&fixture, c.mode);
    ASSERT_TRUE(png.ok);
    EXPECT_EQ(960u, png.width);
    EXPECT_EQ(544u, png.height);
    for (auto [x, y] : {std::pair{10u, 10u}, {949u, 533u}, {40u, 272u}}) {
      SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
      EXPECT_TRUE(qel::test::Near(c.corner, png.At(x, y)))
          << std::hex << png.At(x, y) << " != " << c.corner;
    }
    // The dialog's panel hides the white page at the centre.
    EXPECT_FALSE(qel::test::Near(qel::test::Rgba(255, 255, 255, 255), png.At(480, 272)));
    EXPECT_FALSE(qel::test::Near(qel::test::Rgba(179, 179, 179, 255), png.At(480, 272)));
  }
}

// Every dialog type, the scrolling and list ones included, draws over the
// dimmed page, hides it at the centre, and closes with the framework coming
// down after it.
TEST_F(DialogFramesGlTest, EveryTypeDrawsOverTheDimmedPageAndCloses) {
  const uint32_t dimmed = qel::test::Rgba(179, 179, 179, 255);
  {
    GuiFixture fixture(StandIn());
    for (int32_t type = 0; type < kCommonDialogTypeCount; ++type) {
      SCOPED_TRACE(type);
      const qel::test::PngPixels png = DialogOverWhite(&fixture, kDialogBackgroundDim, type);
      ASSERT_TRUE(png.ok);
      // Each type's frame is kept apart, to be looked at.
      char kept[32];
      std::snprintf(kept, sizeof(kept), "type-%02d.png", static_cast<int>(type));
      std::error_code error;
      fs::create_directories(folder_ / "types", error);
      fs::copy_file(qel::test::ShownFramePath(folder_, static_cast<int>(shown_)),
                    folder_ / "types" / kept,
                    fs::copy_options::overwrite_existing, error);
      EXPECT_TRUE(qel::test::Near(dimmed, png.At(10, 10))) << std::hex << png.At(10, 10);
      EXPECT_FALSE(qel::test::Near(qel::test::Rgba(255, 255, 255, 255), png.At(480, 272)));
      EXPECT_FALSE(qel::test::Near(dimmed, png.At(480, 272)));
      EXPECT_EQ(0, CommonDialog::LiveCount());
    }
  }
  EXPECT_EQ(0, qel::widget::WidgetGlobals::DeletingCount().load());
}

}  // namespace
}  // namespace updater::gui
