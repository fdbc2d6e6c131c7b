// The browser frame drawn on the GPU stand-in (EGL surfaceless, GLES on
// llvmpipe) over the stand-in engine, whose page pixels tell where on the
// page they are (red and green the low bytes of x and y, blue the high
// nibbles): the translucent focus plane over a focused field after a touch
// action and its focus rectangle, and the page under a fit zoom centred on
// the focused element.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/widget/web/document/document_core.h"
#include "framework/widget/web/document/document_widget.h"
#include "framework/widget/web/webview/webview.h"
#include "framework/widget/web/webview_base/webview_base.h"
#include "framework/widget/web/webview_base/webview_plane.h"
#include "tests/framework/widget/classes/page/page_gl_fixture.h"
#include "tests/support/web_engine/document_view.h"
#include "tests/support/web_engine/web_engine_stand_in.h"

namespace qel::widget {
namespace {

constexpr char kEnginePage[] = "file:///app0/etc/contents/form.html";

struct PagePoint {
  int32_t x;
  int32_t y;
};

// The page point a frame pixel shows, read back from its colour.
PagePoint PageAt(const qel::test::PngPixels& png, uint32_t x, uint32_t y) {
  const uint32_t word = png.At(x, y);
  const uint32_t r = word & 0xFF;
  const uint32_t g = (word >> 8) & 0xFF;
  const uint32_t b = (word >> 16) & 0xFF;
  return {static_cast<int32_t>(((b & 0xF) << 8) | r), static_cast<int32_t>(((b >> 4) << 8) | g)};
}

uint32_t PageColour(int32_t x, int32_t y) {
  const qrt_test::StandInPixel s = qrt_test::StandInPagePixel(x, y);
  return qel::test::Rgba(s.r, s.g, s.b, 255);
}

// The page colour under the plane's colour at `alpha`.
uint32_t UnderPlane(int32_t x, int32_t y, const Vector4& plane) {
  const qrt_test::StandInPixel s = qrt_test::StandInPagePixel(x, y);
  const auto mix = [&](uint8_t page_channel, float plane_channel) {
    const float v = static_cast<float>(page_channel) * (1.0f - plane.w) + 255.0f * plane_channel * plane.w;
    return static_cast<uint8_t>(std::lround(v));
  };
  return qel::test::Rgba(mix(s.r, plane.x), mix(s.g, plane.y), mix(s.b, plane.z), 255);
}

class WebviewFramesGlTest : public testing::PageGlFixture {
 protected:
  WebviewFramesGlTest() : PageGlFixture("qrt_webview_frames") {}

  void SetUp() override { web_view_interface_ = static_cast<WebViewHost*>(&engine_); }
  void TearDown() override {
    if (frame_ != nullptr) frame_->Destroy();
    PageGlFixture::TearDown();
  }
  // A frame filling the screen with the form page, `page_height` tall,
  // loaded in it.
  void Open(int32_t page_height = 544) {
    qrt_test::WebPageScript form;
    form.width = 960;
    form.height = page_height;
    engine_.RegisterPage(kEnginePage, form);
    Start(1);
    // The engine answers once the page is laid out and the page view has
    // taken the frame's size, which the engine view then gets.
    engine_.SetDelivery(qrt_test::WebEngineStandIn::Delivery::kHold);
    frame_ = NewForTest<Webview>(page, 0);
    ASSERT_EQ(0, frame_->SetSize(Vector4(960.0f, 544.0f, 0.0f, 0.0f)));
    harness_->RunFrame();
    view_ = frame_->child();
    ASSERT_EQ(960.0f, view_->GetSize(0).x);
    engine_.DeliverHeld();
    engine_.RunFrames(2);
    ASSERT_NE(nullptr, view_->GetView());
    const Uri uri{String("file:///form.html")};
    ASSERT_EQ(0, view_->LoadUrl(&uri));
    engine_.RunFrames(3);
    ASSERT_NE(nullptr, view_->GetDocumentWidget()) << engine_.Log().Joined();
  }

  qrt_test::WebEngineStandIn engine_;
  Webview* frame_ = nullptr;
  WebviewBase* view_ = nullptr;
};

TEST_F(WebviewFramesGlTest, AFitZoomAfterTheFirstLayoutShowsTheFocusedElementEnlargedInTheMiddle) {
  struct OffsetClient : WebviewOuterClient {
    void OnDocumentOffset(Webview*, float x, float y) override { offsets.emplace_back(x, y); }
    std::vector<Vector2> offsets;
  };
  OffsetClient offsets;
  Open();
  frame_->SetOuterClient(&offsets);
  // The page is laid out and shown at rest before the zoom: its full layout
  // passes report a zero document offset and leave the view box the page's.
  (void)Show();
  ASSERT_FALSE(offsets.offsets.empty()) << "no full layout ran before the zoom";
  for (const Vector2& offset : offsets.offsets) EXPECT_EQ(Vector2(0.0f, 0.0f), offset);
  EXPECT_EQ(Vector4(-480.0f, 272.0f, 480.0f, -272.0f), view_->view_box_);

  // An element 640 x 100 around page (400, 300): the fit is
  // min(960 / 640, 544 / 100) = 1.5.
  view_->OnFocusRect(80, 250, 640, 100, "field", 5, "", 0, kFocusModeFit);
  EXPECT_FLOAT_EQ(1.5f, view_->zoom().x);
  DocumentWidget* document = view_->GetDocumentWidget();
  ASSERT_NE(nullptr, document);
  EXPECT_EQ(1440.0f, document->GetSize(0).x);
  EXPECT_EQ(816.0f, document->GetSize(0).y);
  // The element's centre went to the middle of the view.
  EXPECT_EQ(Vector2(-120.0f, -42.0f), view_->GetScrollPosition());
  engine_.RunFrames(3);
  const qel::test::PngPixels png = Show();
  ASSERT_TRUE(png.ok);
  // The layout passes after the zoom keep the element where it was put.
  EXPECT_EQ(Vector2(-120.0f, -42.0f), view_->GetScrollPosition());
  // The element's middle column is the frame's, 300 frame pixels across are
  // 200 page pixels and 120 down are 80, across the whole frame.
  const PagePoint centre = PageAt(png, 480, 272);
  EXPECT_LE(std::abs(centre.x - 400), 1) << centre.x;
  EXPECT_LE(std::abs(centre.y - 300), 4) << centre.y;
  for (uint32_t y : {60u, 272u, 480u}) {
    SCOPED_TRACE(y);
    EXPECT_LE(std::abs(PageAt(png, 630, y).x - PageAt(png, 330, y).x - 200), 1);
    EXPECT_LE(std::abs(PageAt(png, 930, y).x - PageAt(png, 30, y).x - 600), 1);
  }
  for (uint32_t x : {30u, 480u, 930u}) {
    SCOPED_TRACE(x);
    EXPECT_LE(std::abs(PageAt(png, x, 332).y - PageAt(png, x, 212).y - 80), 1);
    EXPECT_LE(std::abs(PageAt(png, x, 512).y - PageAt(png, x, 32).y - 320), 1);
  }
  frame_->SetOuterClient(nullptr);
}

// Over a page exactly the frame's size and over a longer one (which brings
// a scroll bar), shown from its top.
class WebviewFocusPlaneGlTest : public WebviewFramesGlTest,
                                public ::testing::WithParamInterface<int32_t> {};

INSTANTIATE_TEST_SUITE_P(PageHeights, WebviewFocusPlaneGlTest, ::testing::Values(544, 1088));

TEST_P(WebviewFocusPlaneGlTest, TheFocusPlaneLiesOverTheFieldAfterItsFocusRectangle) {
  Open(GetParam());
  const qel::test::PngPixels before = Show();
  ASSERT_TRUE(before.ok);
  // At zoom 1 every frame pixel is the page pixel there.
  for (auto [x, y] : {std::pair{10u, 10u}, {480u, 272u}, {950u, 530u}, {300u, 120u}}) {
    SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
    EXPECT_TRUE(qel::test::Near(PageColour(static_cast<int32_t>(x), static_cast<int32_t>(y)),
                                before.At(x, y), 1))
        << std::hex << before.At(x, y);
  }

  // A tap on the field starts the engine's touch action; the fade-in asked
  // for meanwhile waits for the field's focus rectangle.
  view_->OnDocumentEvent(kDocumentEventTap, Vector2(-180.0f, 172.0f));
  view_->OnDocumentEvent(kDocumentEventFadeIn, Vector2());
  EXPECT_EQ(kPlaneFadeInWanted, view_->focus_plane()->pending_fade_);
  (void)Show();
  view_->OnFocusRect(200, 80, 200, 40, "field", 5, "", 0, 0);
  EXPECT_EQ(kPlaneFadeNone, view_->focus_plane()->pending_fade_);
  const qel::test::PngPixels png = Show();
  ASSERT_TRUE(png.ok);

  // The plane is the field's rectangle (x 200..400, y 80..120) and 7.5
  // more on each side, in the plane's colour over the page.
  const Vector4 colour(0.38f, 0.40f, 0.40f, 0.41f);
  int misses = 0;
  for (uint32_t y = 60; y < 140; ++y) {
    for (uint32_t x = 180; x < 420; ++x) {
      const float fx = static_cast<float>(x) + 0.5f;
      const float fy = static_cast<float>(y) + 0.5f;
      // Stay off the plane's edges, where pixels are partly covered.
      if (std::fabs(fx - 192.5f) < 1.0f || std::fabs(fx - 407.5f) < 1.0f ||
          std::fabs(fy - 72.5f) < 1.0f || std::fabs(fy - 127.5f) < 1.0f) {
        continue;
      }
      const bool inside = fx > 192.5f && fx < 407.5f && fy > 72.5f && fy < 127.5f;
      const auto px = static_cast<int32_t>(x);
      const auto py = static_cast<int32_t>(y);
      const uint32_t want = inside ? UnderPlane(px, py, colour) : PageColour(px, py);
      if (!qel::test::Near(want, png.At(x, y), 2) && ++misses <= 5) {
        ADD_FAILURE() << (inside ? "under" : "beside") << " the plane at (" << x << ", " << y
                      << ") want " << std::hex << want << " got " << png.At(x, y);
      }
    }
  }
  EXPECT_EQ(0, misses);
}

}  // namespace
}  // namespace qel::widget
