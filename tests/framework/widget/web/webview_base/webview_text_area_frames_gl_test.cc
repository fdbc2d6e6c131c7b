// The web view drawn on the GPU stand-in (EGL surfaceless, GLES on
// llvmpipe) with the stand-in engine's page: when the page focuses a text
// field and reports its focus rectangle, the translucent focus plane fades
// in over the field (its size plus the margin) and the rest of the page is
// drawn as before.
#include <gtest/gtest.h>

#include <cmath>

#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/runtime/maths/vector2.h"
#include "framework/widget/web/engine/web_result.h"
#include "framework/widget/web/webview_base/webview_base.h"
#include "framework/widget/web/webview_base/webview_plane.h"
#include "tests/framework/widget/classes/page/page_gl_fixture.h"
#include "tests/framework/widget/web/core/web_core_test_support.h"
#include "tests/support/web_engine/web_engine_stand_in.h"

namespace qel::widget {
namespace {

constexpr char kPageUrl[] = "file:///app0/etc/contents/index.html";
// The field, in page pixels (the page is shown unzoomed from its top left).
constexpr int32_t kFieldX = 200;
constexpr int32_t kFieldY = 150;
constexpr int32_t kFieldW = 300;
constexpr int32_t kFieldH = 40;

class WebviewTextAreaFramesGlTest : public testing::PageGlFixture {
 protected:
  WebviewTextAreaFramesGlTest() : PageGlFixture("qrt_webview_text_area_frames") {}

  void SetUp() override { web_view_interface_ = static_cast<WebViewHost*>(&engine_); }
  void TearDown() override {
    if (view_ != nullptr) view_->Destroy();
    PageGlFixture::TearDown();
  }

  qrt_test::WebEngineStandIn engine_;
  WebviewBase* view_ = nullptr;
};

// One channel of the plane blended over `under`.
int Blend(uint32_t under, int shift, float plane) {
  const float alpha = 0.41f;
  const float u = static_cast<float>((under >> shift) & 0xFF);
  return static_cast<int>(std::lround(u * (1.0f - alpha) + plane * 255.0f * alpha));
}

TEST_F(WebviewTextAreaFramesGlTest, TheFocusPlaneLiesOverTheFocusedField) {
  Start(1);
  qrt_test::WebPageScript script;
  script.width = 960;
  script.height = 1200;
  script.text_input = true;
  qrt_test::WebTextField field;
  field.x = kFieldX;
  field.y = kFieldY;
  field.width = kFieldW;
  field.height = kFieldH;
  field.id = 5;
  script.FocusField(50, field);
  script.Client(60, [](WebEngineClient& client) {
    client.OnFocusRect(kFieldX, kFieldY, kFieldW, kFieldH, "field", 5, "", 0, 0);
  });
  engine_.RegisterPage(kPageUrl, script);
  view_ = NewForTest<WebviewBase>(page, 0);
  ASSERT_EQ(0, view_->SetSize(Vector4(960.0f, 544.0f, 0.0f, 0.0f)));
  const Uri uri = test::MakeUri("file:///index.html");
  ASSERT_EQ(kWebOk, view_->LoadUrl(&uri));
  engine_.RunFrames(3);
  const qel::test::PngPixels before = Show();
  ASSERT_TRUE(before.ok);

  engine_.RunFrames(6);  // the focus, then its rectangle
  ASSERT_NE(nullptr, view_->GetTextAreaWidget());
  view_->OnDocumentEvent(kDocumentEventFadeIn, Vector2());
  for (int i = 0; i < 4; ++i) (void)Show();  // past the fade-in
  const qel::test::PngPixels after = Show();
  ASSERT_TRUE(after.ok);

  // The plane's frame rectangle: the field's, grown by the margin.
  const float half_w = (kFieldW + kFocusPlaneMargin) * 0.5f;
  const float half_h = (kFieldH + kFocusPlaneMargin) * 0.5f;
  const float cx = kFieldX + kFieldW * 0.5f;
  const float cy = kFieldY + kFieldH * 0.5f;
  int inside = 0;
  int misses = 0;
  // The scroll view's bars show at the right and bottom edges while they
  // fade; the rest of the frame is compared.
  for (uint32_t y = 0; y < 500; y += 2) {
    for (uint32_t x = 0; x < 920; x += 2) {
      const float dx = std::fabs(static_cast<float>(x) + 0.5f - cx);
      const float dy = std::fabs(static_cast<float>(y) + 0.5f - cy);
      if (std::fabs(dx - half_w) < 2.0f || std::fabs(dy - half_h) < 2.0f) continue;  // edges
      const uint32_t under = before.At(x, y);
      uint32_t want = under;
      if (dx < half_w && dy < half_h) {
        ++inside;
        want = qel::test::Rgba(Blend(under, 0, 0.38f), Blend(under, 8, 0.40f),
                               Blend(under, 16, 0.40f), 255);
      }
      if (!qel::test::Near(want, after.At(x, y), 3) && ++misses <= 5) {
        ADD_FAILURE() << "frame (" << x << ", " << y << ") want " << std::hex << want << " got "
                      << after.At(x, y) << " over " << under;
      }
    }
  }
  EXPECT_GT(inside, 0);
  EXPECT_EQ(0, misses);
}

}  // namespace
}  // namespace qel::widget
