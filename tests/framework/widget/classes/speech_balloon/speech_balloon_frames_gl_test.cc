// The speech balloon drawn on llvmpipe and read back as a PNG frame: sized
// to its widest and its highest child, with its shadow over the frame.
#include <gtest/gtest.h>

#include "framework/drawobj/base/draw_obj.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/widget/classes/plane/plane.h"
#include "framework/widget/classes/speech_balloon/speech_balloon.h"
#include "tests/framework/widget/classes/page/page_gl_fixture.h"

namespace qel::widget {
namespace {

using testing::Px;
using testing::Py;
const uint32_t kClear = testing::kFrameClear;
const uint32_t kRed = testing::kFrameRed;
const uint32_t kGreen = testing::kFrameGreen;

class SpeechBalloonFramesGlTest : public testing::PageGlFixture {
 protected:
  SpeechBalloonFramesGlTest() : PageGlFixture("qrt_balloon_frames") {}
};

TEST_F(SpeechBalloonFramesGlTest, TheBalloonTakesItsWidestAndHighestChild) {
  Start(1);
  auto* balloon = NewForTest<SpeechBalloon>(page, 0);
  StyleSpeechBalloon style;
  style.shadow_obj_.id_.id = 1;
  ASSERT_EQ(0, style.ApplyToWidget(balloon));
  balloon->WidgetBase::GetDrawObj(kBalloonShadowSlot)->SetColor(Vector4(1, 0, 0, 1));
  for (const Vector4& s : {Vector4(300, 50, 0, 0), Vector4(100, 120, 0, 0)}) {
    auto* child = NewForTest<Plane>(balloon, 0);
    ASSERT_EQ(0, child->SetSize(s));
    ASSERT_EQ(0, child->SetColor(Vector4(0, 1, 0, 1)));
  }
  ASSERT_EQ(0, balloon->SetAdjust(2, 2, 0));
  const qel::test::PngPixels png = Show();
  ASSERT_TRUE(png.ok);
  // 300 x 120: the shadow shows where no child covers it.
  EXPECT_TRUE(qel::test::Near(kRed, png.At(Px(145), Py(55))));
  EXPECT_TRUE(qel::test::Near(kRed, png.At(Px(-145), Py(-55))));
  EXPECT_TRUE(qel::test::Near(kGreen, png.At(Px(0), Py(0))));
  EXPECT_TRUE(qel::test::Near(kGreen, png.At(Px(145), Py(0))));
  EXPECT_TRUE(qel::test::Near(kClear, png.At(Px(155), Py(0))));
  EXPECT_TRUE(qel::test::Near(kClear, png.At(Px(0), Py(65))));
}

}  // namespace
}  // namespace qel::widget
