// Whole frames on the GPU stand-in (llvmpipe): graphics start-up, the
// display surface in mode 0, a frame of the updater's kind drawn through the
// drawers, flipped through the display queue and its display thread to the
// display's PNG and window sinks, and looked at there.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "framework/graphics/arl/rvx/graph_mem.h"
#include "framework/graphics/arl/rvx/qgl_context.h"
#include "framework/graphics/drawer/basic_drawer.h"
#include "framework/graphics/drawer/progress_signal_programs.h"
#include "framework/graphics/surface/display_surface.h"
#include "framework/graphics/surface/graphics_start.h"
#include "framework/graphics/surface/surface_pool.h"
#include "platform/display/display_testing.h"
#include "platform/display/window_display_sink.h"
#include "tests/framework/graphics/gl_frame_fixture.h"
#include "tests/framework/graphics/png_read.h"
#include "tests/framework/graphics/updater_frame.h"
#include "tests/support/temp_path.h"

namespace qel {
namespace {

namespace fs = std::filesystem;
using test::UpdaterFrame;

constexpr uint32_t kPoolBytes = 8u << 20;

uint32_t Byte(float value) { return static_cast<uint32_t>(value * 255.0f + 0.5f); }

// Checks the frame's pixels through `at` (RGBA words, rows from the top).
void ExpectUpdaterFrame(const std::function<uint32_t(int, int)>& at) {
  using F = UpdaterFrame;
  // The background: its texels at their places, the top row first.
  EXPECT_TRUE(test::Near(F::BackgroundTexel(0, 0), at(20, 20))) << "top left";
  EXPECT_TRUE(test::Near(F::BackgroundTexel(0, 3), at(20, 530))) << "bottom left";
  EXPECT_TRUE(test::Near(F::BackgroundTexel(3, 3), at(940, 530)));
  EXPECT_TRUE(test::Near(F::BackgroundTexel(2, 1), at(500, 150)));
  // Glyphs: opaque where their plus is, the background where they are clear.
  for (int i = 0; i < F::kGlyphs; i += 13) {
    const int x = F::kGlyphLeft + i * F::kGlyphStep;
    EXPECT_TRUE(test::Near(0xFFFFFFFF, at(x + 8, F::kGlyphTop + 8))) << "glyph " << i;
    EXPECT_TRUE(test::Near(F::BackgroundTexel(x / 240, 0), at(x + 1, F::kGlyphTop + 1)))
        << "glyph " << i;
  }
  // The bar, and the signal blended half over it.
  const uint32_t bar =
      test::Rgba(static_cast<uint8_t>(Byte(0.2f)), static_cast<uint8_t>(Byte(0.8f)),
                 static_cast<uint8_t>(Byte(0.3f)), 255);
  EXPECT_TRUE(test::Near(bar, at(700, 410)));
  const uint32_t half = test::Rgba(static_cast<uint8_t>((255 + Byte(0.2f)) / 2),
                                   static_cast<uint8_t>((255 + Byte(0.8f)) / 2),
                                   static_cast<uint8_t>((255 + Byte(0.3f)) / 2), 255);
  EXPECT_TRUE(test::Near(half, at(300, 410)));
  // The pictures over their shadows, and the shadows down-right of them.
  EXPECT_EQ(test::Rgba(0, 255, 0, 255), at(F::kPictureLeft[0] + 32, F::kPictureTop + 32));
  EXPECT_EQ(test::Rgba(255, 0, 0, 255), at(F::kPictureLeft[1] + 32, F::kPictureTop + 32));
  const uint32_t under = at(F::kPictureLeft[1] + 49, F::kPictureTop + 40);
  const uint32_t bare = F::BackgroundTexel((F::kPictureLeft[1] + 49) / 240, 1);
  EXPECT_LT(test::Channel(under, 0), test::Channel(bare, 0) - 40) << "in the shadow";
  EXPECT_TRUE(test::Near(bare, at(F::kPictureLeft[1] + 10, F::kPictureTop + 10)))
      << "no shadow up-left";
  // Lines.
  EXPECT_EQ(test::Rgba(255, 255, 0, 255), at(500, F::kLineY[0]));
  EXPECT_EQ(test::Rgba(255, 255, 0, 255), at(F::kLineX[1], 300));
}

class FramesToDisplayTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    GraphicsStartParams start;
    SetupDisplaySize(&start, UpdaterFrame::kWidth, UpdaterFrame::kHeight, 0);
    start.system_heap_size = 16u << 20;
    start.ring_buffer_size = 1048576;
    start.parameter_buffer_size = 2097152;
    ASSERT_EQ(0, GraphicsStart(start));
    pool_memory_ = GraphMem::Alloc(0, kPoolBytes, "TovQelDefaultSurfacePool", nullptr);
    GraphicsUtilityParams utility;
    utility.surface_pool_base = pool_memory_;
    utility.surface_pool_size = kPoolBytes;
    utility.viewport_width = UpdaterFrame::kWidth;
    utility.viewport_height = UpdaterFrame::kHeight;
    utility.skip_text = 1;
    ASSERT_EQ(0, GraphicsUtilityInit(utility));
  }
  static void TearDownTestSuite() {
    GraphicsUtilityTerm();
    GraphMem::Free(0, pool_memory_);
    GraphicsStop();
  }

  void SetUp() override {
    DisplaySurface::SetContentReady(true);
    display_ = DisplaySurface::Create(UpdaterFrame::kWidth, UpdaterFrame::kHeight, 4, 1, 2, 101, 1,
                                      DisplaySurface::kModeOwnMemory);
    display_->AddRef();
    ASSERT_EQ(0, display_->GetInitResult());
    frame_ = std::make_unique<UpdaterFrame>(QglContext::Get(), GetDefaultSurfacePool());
  }
  void TearDown() override {
    frame_.reset();
    QglContext::Get()->FlushScene();
    (void)QglContext::Get()->SetCurrentTarget(nullptr);
    display_->Release();
    DisplaySurface::SetContentReady(false);
    platform::SetDisplaySinkForTesting("none");
  }

  // One frame as the environment runs it.
  void ShowFrame() {
    ASSERT_EQ(0, Surface::BeginFrameLocked(display_));
    ASSERT_EQ(0, display_->BeginDraw());
    QglContext::Get()->BeginScene(0);
    ASSERT_EQ(0, display_->Clear(UpdaterFrame::kClear, 4));
    frame_->Draw(GetDrawContext()->Get(), &signal_);
    ASSERT_EQ(0, Surface::FlipLocked(display_));
    display_->NextBuffer();
    display_->WaitFlip();
  }

  static inline void* pool_memory_ = nullptr;
  DisplaySurface* display_ = nullptr;
  std::unique_ptr<UpdaterFrame> frame_;
  ProgressSignalDrawer signal_;
};

TEST_F(FramesToDisplayTest, ShownFramesAreWrittenAsPngsWithThePixelsDrawn) {
  const fs::path folder = fs::path(qrt_test::ProcessTempPath("qrt_frames_to_display"));
  fs::remove_all(folder);
  platform::SetDisplaySinkForTesting("png:" + folder.string());
  for (int i = 0; i < 3; ++i) ShowFrame();
  // WaitFlip gives up after its limit; on a loaded machine the display
  // thread may still be writing the last PNG then, so wait for it here.
  for (int waited_ms = 0; platform::DisplayFrameCount() < 3 && waited_ms < 30000; waited_ms += 10) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(3, platform::DisplayFrameCount());
  // The three frames show one picture: the sink writes the first and only
  // counts the two that repeat it.
  EXPECT_FALSE(fs::exists(folder / "frame-00002.png"));
  EXPECT_FALSE(fs::exists(folder / "frame-00003.png"));
  for (const char* name : {"frame-00001.png"}) {
    SCOPED_TRACE(name);
    const test::PngPixels png = test::ReadPng((folder / name).string());
    ASSERT_TRUE(png.ok);
    ASSERT_EQ(960u, png.width);
    ASSERT_EQ(544u, png.height);
    ExpectUpdaterFrame([&](int x, int y) { return png.At(x, y); });
  }
  // The buffers took turns: 1, 0, then 1 again.
  EXPECT_EQ(1, display_->GetLastQueued());
}

TEST_F(FramesToDisplayTest, TheWindowShowsTheFrames) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  platform::SetDisplaySinkForTesting("window");
  platform::WindowDisplaySink* window = platform::WindowDisplaySink::Current();
  ASSERT_NE(nullptr, window);
  ShowFrame();
  window->WaitIdle();
  const platform::DisplayFrame shown = window->ReadPixels();
  ASSERT_EQ(960u, shown.width);
  ASSERT_EQ(544u, shown.height);
  ExpectUpdaterFrame([&](int x, int y) {
    uint32_t word = 0;
    std::memcpy(&word, &shown.pixels[(static_cast<size_t>(y) * 960 + x) * 4], 4);
    return word | 0xFF000000u;  // the window keeps no alpha
  });
}

}  // namespace
}  // namespace qel
