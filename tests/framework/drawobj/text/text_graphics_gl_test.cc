// A text drawn for real on the GPU stand-in: a string rendered by the
// system-font rasterizer into a text surface, registered with a
// TextGraphics and drawn by the basic drawer into a render target, then read
// back: the font colour lies in the glyph boxes, the run's background around
// the glyphs, a 3-pixel caret beside them, and nothing outside the visible
// window.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "framework/drawobj/font/vyr_font_system.h"
#include "framework/drawobj/font/vyr_rasterizer.h"
#include "framework/drawobj/text/hash_text_id.h"
#include "framework/drawobj/text/text_graphics.h"
#include "framework/drawobj/text/text_result.h"
#include "framework/drawobj/text/text_surface_cache.h"
#include "framework/graphics/arl/rvx/graph_mem.h"
#include "framework/graphics/drawer/basic_drawer.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "tests/framework/drawobj/font/font_test_support.h"
#include "tests/framework/drawobj/text/text_test_support.h"
#include "tests/framework/graphics/gl_frame_fixture.h"

namespace qel {
namespace {

using test::Channel;

// The target is wider than the 100-pixel text window, which leaves 28 columns on the right that
// must stay black.
constexpr int32_t kWidth = 128;
constexpr int32_t kHeight = 64;
constexpr uint32_t kCacheBytes = 1u << 20;

// The GL context is shared by the whole suite, while the font system, the cache and its memory are
// set up again for each test.
class TextGraphicsGlTest : public test::GlFrameTest {
 protected:
  static void SetUpTestSuite() { test::StartGlContext(); }
  static void TearDownTestSuite() { test::StopGlContext(); }

  void SetUp() override {
    GlFrameTest::SetUp();
    latin_ = qel_test::ReadBytes(std::filesystem::path(QRT_TEST_FONT_DIR) / "slots" / "slot1.otf");
    VyrFontSystemParams params{};
    params.language = 1;
    // The parameters point into latin_, which is a member so that the bytes outlast the font
    // system's shutdown in TearDown.
    params.memory_fonts[0] = {latin_.data(), static_cast<uint32_t>(latin_.size())};
    params.memory_fonts[1] = params.memory_fonts[0];
    ASSERT_EQ(kTextOk, VyrFontSystemInit(params));
    cache_memory_ = GraphMem::Alloc(0, kCacheBytes, "TovQelTextSurfaceMemory", nullptr);
    ASSERT_NE(nullptr, cache_memory_);
    cache_ = UniqueForTest<TextSurfaceCache>(cache_memory_, kCacheBytes, "TovQelTextSurfaceCache");
  }
  // The order runs from user to provider: the text's entries hold surfaces of the cache, the cache
  // works in cache_memory_, and the rasterizer goes before its font system is shut down.
  void TearDown() override {
    graphics_.reset();
    rasterizer_.reset();
    cache_.reset();
    GraphMem::Free(0, cache_memory_);
    EXPECT_EQ(kTextOk, VyrFontSystemTerm());
    GlFrameTest::TearDown();
  }

  std::string latin_;
  void* cache_memory_ = nullptr;
  std::unique_ptr<TextSurfaceCache> cache_;
  std::unique_ptr<VyrRasterizer> rasterizer_ = UniqueForTest<VyrRasterizer>();
  std::unique_ptr<TextGraphics> graphics_ = UniqueForTest<TextGraphics>(nullptr);
  BasicDrawer drawer_;
};

// The three colour tests leave gaps between them, so a blended pixel at a glyph's edge counts as
// none of them and is not held against a position.
bool IsRed(uint32_t p) { return Channel(p, 0) > 200 && Channel(p, 1) < 60 && Channel(p, 2) < 60; }
bool IsBlue(uint32_t p) { return Channel(p, 0) < 40 && Channel(p, 1) < 40 && Channel(p, 2) > 200; }
bool IsBlack(uint32_t p) { return Channel(p, 0) < 8 && Channel(p, 1) < 8 && Channel(p, 2) < 8; }

TEST_F(TextGraphicsGlTest, AStringShowsItsFontColourBackgroundAndCaretInsideTheWindow) {
  auto style = qel_test::MakeStyle(24.0f);
  const float red[4] = {1, 0, 0, 1};
  const float blue[4] = {0, 0, 1, 1};
  ASSERT_EQ(kTextOk, style->SetColor(TextStyle::kFontColor, red));
  ASSERT_EQ(kTextOk, style->SetColor(TextStyle::kBackColor, blue));
  ASSERT_EQ(kTextOk, rasterizer_->SetStyle(style));
  FontMetrics line;
  ASSERT_EQ(kTextOk, rasterizer_->GetFontMetrics(&line));

  // "HIH" measured as the layout would: the run's box is its advance wide,
  // its image as wide as its ink.
  const std::u16string text = u"HIH";
  float advance = 0.0f;
  float ink = 0.0f;
  for (char16_t code : text) {
    GlyphMetrics m;
    ASSERT_EQ(kTextOk, rasterizer_->GetGlyphMetrics(code, &m));
    // The ink edge must be taken before the advance grows, since m.right is measured from this
    // glyph's own origin. After the loop it is the right edge of the last glyph.
    ink = advance + m.right;
    advance += m.advance;
  }
  // The 2 extra pixels keep the last column of ink once the cast cuts off the fraction: an ink of
  // 47.6 gives an image 49 wide.
  const auto w = static_cast<uint32_t>(ink + 2.0f);
  const auto h = static_cast<uint32_t>(line.height);
  Surface* surface = nullptr;
  ASSERT_EQ(kTextOk, rasterizer_->DrawGlyphs(cache_.get(), w, h, text.data(), 3,
                                             HashTextId(text.data(), 3), &surface));
  // The run at (8, 8), and again at (80, 8), where the window (x 0 to 100
  // of the text) cuts it; the caret just after the first run.
  const TextRect box{8.0f, 8.0f, advance, line.height};
  const TextRect cut{80.0f, 8.0f, advance, line.height};
  TextGraphicsEntry* entry = nullptr;
  // The image width passed is that of the surface, not of the box, so the glyphs are drawn texel
  // for pixel and are not stretched to the advance.
  ASSERT_EQ(kTextOk,
            graphics_->AddEntry(box, &style, &surface, &entry, 0.0f, static_cast<float>(w)));
  ASSERT_EQ(kTextOk,
            graphics_->AddEntry(cut, &style, &surface, &entry, 0.0f, static_cast<float>(w)));
  // Both entries hold references of their own by now, so the test can drop the one it got from
  // DrawGlyphs.
  surface->Release();
  ASSERT_EQ(kTextOk, graphics_->SetVisiblePos(0, 0));
  ASSERT_EQ(kTextOk, graphics_->SetVisibleSize(100, kHeight));
  // The caret stands 2 pixels clear of the first run's box, so its colour cannot mix with the blue
  // background.
  ASSERT_EQ(kTextOk, graphics_->SetCaret(8.0f + advance + 2.0f, 8.0f, line.height));
  graphics_->SetCaretVisible(1);
  // Entries, window and caret are only taken into the drawn state here; a draw before this would
  // show nothing.
  ASSERT_EQ(kTextOk, graphics_->Update());

  Surface* target = Target(kWidth, kHeight);
  ClearTo(0, 0, 0, 1);
  context_->Enable(0);
  context_->SetBlendEquation(1, 1);
  context_->SetBlendFactors(4, 5, 4, 5);
  // Text coordinates are target pixels: x right, y down.
  const float world[16] = {
      2.0f / kWidth, 0, 0, 0, 0, 2.0f / kHeight, 0, 0, 0, 0, 1, 0, -1, 1, 0, 1};
  // The object colour multiplies the text's colours, so white leaves the red and blue as set.
  const float white[4] = {1, 1, 1, 1};
  // The quads carry y as a negative value, so row 8 lands at 1 - 16/64 = 0.75 and column 8 at
  // 16/128 - 1 = -0.875 in clip space.
  ASSERT_EQ(kTextOk, graphics_->Draw(world, white, &drawer_));
  const std::vector<uint32_t> p = Pixels(target, "text_graphics_run");

  int red_pixels = 0;
  int blue_pixels = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const uint32_t pixel = At(p, kWidth, x, y);
      const bool in_rows = y >= 8 && y < 8 + static_cast<int>(line.height);
      // The second range is the whole box of the cut run and ignores the window, which the check
      // at x 100 covers.
      const bool in_box = in_rows && ((x >= 8 && x < 8 + static_cast<int>(advance)) ||
                                      (x >= 80 && x < 80 + static_cast<int>(advance)));
      const bool caret = x >= static_cast<int>(10 + advance) &&
                         x < static_cast<int>(13 + advance) && y >= 8 &&
                         y < 8 + static_cast<int>(line.height);
      if (IsRed(pixel)) {
        ++red_pixels;
        EXPECT_TRUE(in_box) << x << "," << y;
      }
      if (IsBlue(pixel)) {
        ++blue_pixels;
        EXPECT_TRUE(in_box) << x << "," << y;
      }
      // This comes before the in_box test because the cut run's box may reach beyond the window,
      // where its pixels must be black as well.
      if (x >= 100) {
        EXPECT_TRUE(IsBlack(pixel)) << "outside the window " << x << "," << y;
        continue;
      }
      if (!in_box && !caret) {
        EXPECT_TRUE(IsBlack(pixel)) << x << "," << y;
      }
      if (caret && x < 100) {
        EXPECT_EQ(140, Channel(pixel, 0)) << x << "," << y;
        EXPECT_EQ(247, Channel(pixel, 1)) << x << "," << y;
      }
    }
  }
  int caret_columns = 0;
  // One row through the middle of the line is enough to measure the caret's width. The loop above
  // proves that the three expected columns have the colour, and this count that no other column on
  // the row has it.
  const int middle = 8 + static_cast<int>(line.height) / 2;
  for (int x = 0; x < kWidth; ++x) {
    const uint32_t pixel = At(p, kWidth, x, middle);
    caret_columns += Channel(pixel, 0) == 140 && Channel(pixel, 1) == 247 ? 1 : 0;
  }
  EXPECT_EQ(3, caret_columns);
  // The position checks pass on a picture without any red or blue, so these lower bounds prove
  // that glyphs and background were drawn. They are loose because the exact counts depend on the
  // font.
  EXPECT_GT(red_pixels, 40);
  EXPECT_GT(blue_pixels, 100);
}

}  // namespace
}  // namespace qel
