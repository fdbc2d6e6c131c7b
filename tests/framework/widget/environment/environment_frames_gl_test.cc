// 120 main-loop passes on the GPU stand-in (EGL surfaceless, GLES on
// llvmpipe) with the display writing PNG files: a page draws a frame of the
// updater's kind through its own screen view, whose visible rectangle
// widens every frame, so that the clip the view stack applies shows in the
// pictures; around it is the default view's clear colour.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "framework/graphics/arl/rvx/qgl_context.h"
#include "framework/graphics/drawer/progress_signal_programs.h"
#include "framework/graphics/surface/display_surface.h"
#include "framework/graphics/surface/graphics_start.h"
#include "framework/graphics/surface/surface_pool.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/widget/screen/screen_view.h"
#include "platform/clock/clock.h"
#include "platform/display/display_testing.h"
#include "tests/framework/graphics/gl_frame_fixture.h"
#include "tests/framework/graphics/png_read.h"
#include "tests/framework/graphics/updater_frame.h"
#include "tests/framework/widget/widget_test_support.h"
#include "tests/support/temp_path.h"
#include "tests/support/widget/frame_harness.h"

namespace qel::widget {
namespace {

namespace fs = std::filesystem;
using qel::test::UpdaterFrame;
using testing::FakePage;
using testing::FrameHarness;
using testing::FrameHarnessOptions;
using testing::HarnessGraphics;

constexpr int kFrames = 120;
// The page's visible width in frame n (1-based): 8 pixels more each frame.
float VisibleWidth(int frame) { return static_cast<float>(frame * 8); }

class DrawingPage : public FakePage {
 public:
  explicit DrawingPage(Environment* environment)
      : FakePage(environment),
        view_(GetDefaultScreenView()),
        frame_(QglContext::Get(), GetDefaultSurfacePool()) {}
  ScreenView* GetScreenView() override { return &view_; }
  void RenderScene(uint8_t hidden) override {
    ++drawn_;
    // Centred on the screen, growing from the middle outwards.
    view_.visibleRect_ = Rect(0.0f, 0.0f, VisibleWidth(drawn_), 544.0f);
    ASSERT_GE(ScreenView::Push(&view_), 0);
    QglContext::Get()->BeginScene(0);
    frame_.Draw(GetDrawContext()->Get(), &signal_);
    ASSERT_GE(ScreenView::Pop(&view_), 0);
  }
  int drawn() const { return drawn_; }

 private:
  ScreenView view_;
  UpdaterFrame frame_;
  ProgressSignalDrawer signal_;
  int drawn_ = 0;
};

TEST(EnvironmentFramesGlTest, OneHundredTwentyFramesFlipInTwoVirtualSecondsToPngFiles) {
  const fs::path folder = fs::path(qrt_test::ProcessTempPath("qrt_environment_frames"));
  fs::remove_all(folder);
  platform::SetDisplaySinkForTesting("png:" + folder.string());
  DisplaySurface::SetContentReady(true);
  {
    FrameHarnessOptions options;
    options.graphics = HarnessGraphics::kStandIn;
    FrameHarness harness(options);
    ASSERT_EQ(0, harness.start_result());
    ASSERT_EQ(0, harness.init_result());
    ASSERT_NE(nullptr, GetDisplaySurface());
    ScreenView* screen = GetDefaultScreenView();
    const float clear[4] = {UpdaterFrame::kClear[0], UpdaterFrame::kClear[1],
                            UpdaterFrame::kClear[2], UpdaterFrame::kClear[3]};
    screen->clearColour_ = Vector4(clear[0], clear[1], clear[2], clear[3]);
    auto* page = NewForTest<DrawingPage>(&harness.environment());
    ASSERT_EQ(0, harness.environment().AddRootWidget(page, 0, nullptr));
    const uint64_t start = platform::Clock::NowUs();
    ASSERT_EQ(kFrames, harness.RunFrames(kFrames));
    const uint64_t spent = platform::Clock::NowUs() - start;
    EXPECT_EQ(kFrames, page->drawn());
    EXPECT_EQ(kFrames, platform::DisplayFrameCount());
    EXPECT_GE(spent, 1990000u) << "at the display's rate";
    EXPECT_LE(spent, 2010000u);
  }
  DisplaySurface::SetContentReady(false);
  // Every frame was written; a few are looked at.
  const uint32_t clear = qel::test::Rgba(0, 0, 51, 255);
  for (int frame : {2, 30, 60, 118}) {
    SCOPED_TRACE(frame);
    const qel::test::PngPixels png = qel::test::ReadShownFrame(folder, frame);
    ASSERT_TRUE(png.ok);
    ASSERT_EQ(960u, png.width);
    ASSERT_EQ(544u, png.height);
    const int half = static_cast<int>(VisibleWidth(frame)) / 2;
    // Inside the clip the frame's background (4 texels across the screen),
    // outside it the clear colour.
    EXPECT_FALSE(qel::test::Near(clear, png.At(480, 20))) << "drawn in the middle";
    EXPECT_TRUE(qel::test::Near(clear, png.At(480 - half - 4, 20))) << "left of the clip";
    EXPECT_TRUE(qel::test::Near(clear, png.At(480 + half + 4, 20))) << "right of the clip";
    EXPECT_TRUE(qel::test::Near(UpdaterFrame::BackgroundTexel((480 - half + 2) / 240, 0),
                                png.At(480 - half + 2, 20)))
        << "just inside the clip";
  }
  EXPECT_TRUE(fs::exists(folder / "frame-00120.png"));
  platform::SetDisplaySinkForTesting("none");
}

}  // namespace
}  // namespace qel::widget
