// The document widget drawn on the GPU stand-in (EGL surfaceless, GLES on
// llvmpipe) with the stand-in engine's document painting its known page
// pixels: at scale 1 every frame pixel is the page pixel that the
// document's transforms put there, after scrolls, a suspend and a resume;
// a suspended page shows the checker under it.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>

#include "framework/drawobj/web/web_obj.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/widget/web/document/document_core.h"
#include "framework/widget/web/document/document_result.h"
#include "framework/widget/web/document/document_widget.h"
#include "tests/framework/widget/classes/page/page_gl_fixture.h"
#include "tests/support/web_engine/document_view.h"
#include "tests/support/web_engine/web_call_log.h"

namespace qel::widget {
namespace {

using qrt_test::StandInDocumentView;
using qrt_test::StandInPagePixel;

uint32_t Word(uint8_t r, uint8_t g, uint8_t b) { return qel::test::Rgba(r, g, b, 255); }

class DocumentFramesGlTest : public testing::PageGlFixture {
 protected:
  DocumentFramesGlTest() : PageGlFixture("qrt_document_frames") {}

  // A viewport of the frame's size on the page, and a document of
  // pw x ph page pixels in it, loaded as the engine loads one.
  void Open(int32_t pw, int32_t ph) {
    Start(1);
    viewport = NewForTest<WidgetBase>(page);
    ASSERT_EQ(0, viewport->SetSize(Vector4(960, 544, 0, 0)));
    document = NewForTest<DocumentWidget>(viewport, 0);
    engine_document = std::make_unique<StandInDocumentView>(
        &log,
        [this](const std::string& call) -> std::optional<int32_t> {
          if (call == "PaintRegion" && refuse_paints) return -1;
          return std::nullopt;
        },
        pw, ph);
    StandInDocumentView* d = engine_document.get();
    ASSERT_EQ(kDocumentOk, document->Attach(d, d->first_companion(), &d->surface_client,
                                            d->second_companion(), &d->page_client));
    ASSERT_EQ(kDocumentOk, d->surface_client->AttachSurface(960, 544, &d->port));
    ASSERT_EQ(kDocumentOk, d->page_client->SetContentSize(pw, ph));
    d->ForgetPainted();
    ASSERT_EQ(kDocumentOk, d->page_client->ClearPage());
  }
  void TearDown() override {
    if (document != nullptr) document->Destroy();
    PageGlFixture::TearDown();
    engine_document.reset();
  }
  // Scrolls the page `dy` units further down, then comes to rest.
  void ScrollDown(float dy) {
    const Vector4 at = viewport->position_;
    ASSERT_EQ(0, viewport->SetPosition(Vector4(at.x, at.y + dy, at.z, at.w)));
    document->OnScrolled(Vector2(0, -dy));
    document->OnScrolled(Vector2());
  }
  // The page pixel under frame pixel (x, y), through the document's
  // view-to-page transform at the pixel's centre.
  void PagePixelAt(uint32_t x, uint32_t y, int32_t* px, int32_t* py) const {
    const float wx = static_cast<float>(x) + 0.5f - 480.0f - viewport->position_.x;
    const float wy = 272.0f - static_cast<float>(y) - 0.5f - viewport->position_.y;
    const Vector2 p = document->core()->view_to_page().Map(wx, wy);
    *px = static_cast<int32_t>(std::floor(p.x));
    *py = static_cast<int32_t>(std::floor(p.y));
  }
  // Every frame pixel is the stand-in's page pixel there (`tolerance` per
  // channel); the first few misses are reported.
  void ExpectPage(const qel::test::PngPixels& png, int tolerance) {
    int misses = 0;
    for (uint32_t y = 0; y < png.height; ++y) {
      for (uint32_t x = 0; x < png.width; ++x) {
        int32_t px = 0, py = 0;
        PagePixelAt(x, y, &px, &py);
        const qrt_test::StandInPixel s = StandInPagePixel(px, py);
        const uint32_t want = Word(s.r, s.g, s.b);
        if (qel::test::Near(want, png.At(x, y), tolerance)) continue;
        if (++misses <= 5) {
          ADD_FAILURE() << "frame (" << x << ", " << y << ") page (" << px << ", " << py
                        << ") want " << std::hex << want << " got " << png.At(x, y);
        }
      }
    }
    EXPECT_EQ(0, misses);
  }

  WidgetBase* viewport = nullptr;
  DocumentWidget* document = nullptr;
  qrt_test::WebCallLog log;
  bool refuse_paints = false;  // the engine answers paint requests with -1
  std::unique_ptr<StandInDocumentView> engine_document;
};

TEST_F(DocumentFramesGlTest, PageAtScaleOneIsExactAfterScrolls) {
  Open(960, 3000);
  ExpectPage(Show(), 0);
  struct Step {
    const char* name;
    float dy;
  };
  const Step steps[] = {{"11 units", 11}, {"a strip of 100", 100}, {"past a 256 row", 300},
                        {"back up", -150}, {"far down", 1500}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    ScrollDown(s.dy);
    ExpectPage(Show(), 0);
  }
  // Only what came into view was painted after the first region.
  EXPECT_LT(engine_document->painted_pixels(), 960 * (544 + 11 + 100 + 300 + 150 + 1500 + 1));
}

TEST_F(DocumentFramesGlTest, UnpaintedStripShowsTheCheckerUntilPainted) {
  Open(960, 3000);
  ExpectPage(Show(), 0);
  // The engine does not paint: the strip that scrolled into view stays
  // see-through and the background's checker shows, one texel a page pixel.
  refuse_paints = true;
  ScrollDown(100);
  const qel::test::PngPixels png = Show();
  ASSERT_TRUE(png.ok);
  int misses = 0;
  int checked = 0;
  for (uint32_t y = 0; y < 544; ++y) {
    for (uint32_t x = 0; x < 960; x += 3) {
      int32_t px = 0, py = 0;
      PagePixelAt(x, y, &px, &py);
      uint32_t want = 0;
      if (y < 544 - 100) {
        const qrt_test::StandInPixel s = StandInPagePixel(px, py);
        want = Word(s.r, s.g, s.b);
      } else {
        // Texel centres only: stay off the checker's cell edges.
        if (px % 8 == 0 || px % 8 == 7 || py % 8 == 0 || py % 8 == 7) continue;
        const bool light = ((px & 8) == (py & 8));
        want = light ? Word(0xD1, 0xD1, 0xD1) : Word(0xBE, 0xBE, 0xBE);
        ++checked;
      }
      if (!qel::test::Near(want, png.At(x, y), 2) && ++misses <= 5) {
        ADD_FAILURE() << "frame (" << x << ", " << y << ") page (" << px << ", " << py
                      << ") want " << std::hex << want << " got " << png.At(x, y);
      }
    }
  }
  EXPECT_GT(checked, 0);
  EXPECT_EQ(0, misses);
  // Once the engine paints again the next movement fills it in.
  refuse_paints = false;
  ScrollDown(11);
  ExpectPage(Show(), 0);
}

TEST_F(DocumentFramesGlTest, ResumeRepaintsTheLastRegionExactly) {
  Open(960, 3000);
  ScrollDown(200);
  document->SetMaxSurfaceSize(Vector2(960, 544));
  document->Suspend();
  ASSERT_TRUE(document->suspended());
  EXPECT_EQ(nullptr, document->PageObject()->GetPageSurface());
  (void)Show();
  document->Resume();
  ASSERT_FALSE(document->suspended());
  ExpectPage(Show(), 0);
  ScrollDown(300);
  ExpectPage(Show(), 0);
}

}  // namespace
}  // namespace qel::widget
