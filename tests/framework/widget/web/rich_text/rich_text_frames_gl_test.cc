// A rich text drawn for real on a page: the text system starts with the
// slot fonts, the hidden measuring texts are laid out on the text thread,
// the item widgets of the visible band are rendered and the page draws them
// through its camera on the GPU stand-in (EGL surfaceless, GLES on
// llvmpipe); the display writes each frame as a PNG file that the test
// reads back. A document with headings, a list, a table and an image.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "framework/drawobj/text/text_obj.h"
#include "framework/graphics/surface/surface_pool.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/widget/web/rich_text/rich_text.h"
#include "framework/widget/web/text/text.h"
#include "tests/framework/graphics/test_images.h"
#include "tests/framework/widget/web/slot_font_frames.h"

namespace qel::widget {
namespace {

namespace fs = std::filesystem;
using testing::Px;
using testing::Py;

constexpr float kWidth = 600.0f;
constexpr float kHeight = 440.0f;

const char kDocument[] =
    "<h1>Rich text</h1>"
    "<p>A paragraph of plain text with <b>bold words</b> and "
    "<font color=\"#C00000\">red words</font> that wraps over more than one line.</p>"
    "<h3>A list</h3>"
    "<ul><li>first item</li><li>second item</li></ul>"
    "<ol><li>one</li><li>two</li></ol>"
    "<table><tr><td>cell a</td><td>cell b</td></tr><tr><td>cell c</td><td>d</td></tr></table>"
    "<center><img src=\"square.png\" width=80 height=60></center>"
    "<p>Text below the image.</p>"
    "<p>More lines follow.</p><p>And more.</p><p>Still more.</p><p>The last line.</p>";

class RichTextFramesGlTest : public testing::SlotFontPageFixture {
 protected:
  RichTextFramesGlTest() : SlotFontPageFixture("qrt_rich_text_frames_") {}
  void SetUp() override {
    StartWithSlotFonts();
    if (HasFatalFailure()) return;
    AddPlane(page, 960.0f, 544.0f, Vector4(1.0f, 1.0f, 1.0f, 1.0f));
    view_ = NewForTest<RichText>(page, 0);
    ASSERT_EQ(0, view_->SetSize(Vector4(kWidth, kHeight, 0.0f, 0.0f)));
  }
  void TearDown() override {
    // The view and its item widgets go through the frames, so that the
    // events they queued are delivered before the page is deleted.
    if (view_ != nullptr && harness_ != nullptr) {
      view_->Destroy();
      for (int i = 0; i < 4; ++i) harness_->RunFrame();
    }
    if (square_ != nullptr) (void)square_->Release();
    PageGlFixture::TearDown();
  }

  // Frames until the layout is done, then until every shown text is laid
  // out and rendered; the text thread gets a moment of real time between.
  void Settle() {
    for (int i = 0; i < 2000 && !view_->layout_finished(); ++i) {
      harness_->RunFrame();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(view_->layout_finished());
    GiveTextures();
    for (int i = 0; i < 400 && !AllShown(); ++i) {
      harness_->RunFrame();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    for (int i = 0; i < 4; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      harness_->RunFrame();
    }
  }
  // The image items that are shown get a red square.
  void GiveTextures() {
    if (square_ == nullptr) {
      square_ = qel::test::MakeImage(GetDefaultSurfacePool(), 8, 8,
                                     [](int, int) { return 0xFF0000FFu; });
    }
    for (int32_t i = 0; i < view_->ItemCount(); ++i) {
      const RichTextPlacedItem* item = view_->Item(i);
      if (item->kind == kRichTextImagePiece && item->widget != nullptr) {
        EXPECT_EQ(0, view_->SetItemTexture(i, square_));
      }
    }
  }
  bool AllShown() const {
    for (int32_t i = 0; i < view_->ItemCount(); ++i) {
      const RichTextPlacedItem* item = view_->Item(i);
      if (item->kind != kRichTextTextPiece || item->widget == nullptr) continue;
      auto* text = static_cast<Text*>(item->widget);
      if (text->IsLayoutPending() || text->state_ != kWidgetStateReady ||
          (text->text_obj()->layout()->GetState() & TextLayout::kRequestMask) != 0) {
        return false;
      }
    }
    return true;
  }
  // Dark (glyph) pixels in the frame rows of content y from top to bottom
  // (content coordinates: 0 at the view's top, going down), x across the
  // view's width.
  int DarkIn(const qel::test::PngPixels& png, float top, float bottom) const {
    int n = 0;
    const float scroll = view_->scroll_offset();
    const uint32_t y0 = Py(kHeight * 0.5f - (top - scroll));
    const uint32_t y1 = Py(kHeight * 0.5f - (bottom - scroll));
    for (uint32_t y = y0; y < y1 && y < png.height; ++y) {
      for (uint32_t x = Px(-kWidth * 0.5f); x < Px(kWidth * 0.5f); ++x) {
        const uint32_t p = png.At(x, y);
        if ((p & 0xFF) < 96 && ((p >> 8) & 0xFF) < 96 && ((p >> 16) & 0xFF) < 96) ++n;
      }
    }
    return n;
  }
  // The frame pixel of content point (x, y) (x from the view's left, y
  // down from its top) at the current scroll offset.
  uint32_t At(const qel::test::PngPixels& png, float x, float y) const {
    return png.At(Px(x - kWidth * 0.5f), Py(kHeight * 0.5f - (y - view_->scroll_offset())));
  }

  RichText* view_ = nullptr;
  Surface* square_ = nullptr;
};

TEST_F(RichTextFramesGlTest, ADocumentShowsItsHeadingsListTableAndImage) {
  view_->SetMarkupUtf8(kDocument, sizeof(kDocument) - 1);
  Settle();
  qel::test::PngPixels png = Snapshot("top");
  ASSERT_TRUE(png.ok);
  ASSERT_LT(20, view_->ItemCount());
  EXPECT_LT(kHeight, view_->content_height());

  // Every shown line piece has glyph pixels in its rows; the image is red.
  int checked = 0;
  for (int32_t i = 0; i < view_->ItemCount(); ++i) {
    const RichTextPlacedItem* item = view_->Item(i);
    if (item->widget == nullptr || -item->bottom > kHeight) continue;
    SCOPED_TRACE(i);
    if (item->kind == kRichTextTextPiece) {
      EXPECT_LT(10, DarkIn(png, -item->top, -item->bottom));
    } else {
      const float cx = (item->left + item->right) * 0.5f;
      const float cy = -(item->top + item->bottom) * 0.5f;
      EXPECT_TRUE(qel::test::Near(qel::test::Rgba(255, 0, 0, 255), At(png, cx, cy)));
      EXPECT_TRUE(qel::test::Near(qel::test::Rgba(255, 255, 255, 255),
                                  At(png, item->left - 4.0f, cy)));
    }
    ++checked;
  }
  EXPECT_LT(10, checked);
  // Below the content's first line the heading's rows are glyphs, and the
  // margin right of the table is paper white.
  EXPECT_TRUE(qel::test::Near(qel::test::Rgba(255, 255, 255, 255), At(png, kWidth - 2.0f, 2.0f)));

  // Scrolled to the end: the last line shows at the bottom of the view.
  view_->SetScrollOffset(view_->content_height());
  Settle();
  png = Snapshot("end");
  const RichTextPlacedItem* last = view_->Item(view_->ItemCount() - 1);
  ASSERT_NE(nullptr, last->widget);
  EXPECT_LT(10, DarkIn(png, -last->top, -last->bottom));
  EXPECT_EQ(nullptr, view_->Item(0)->widget);
}

}  // namespace
}  // namespace qel::widget
