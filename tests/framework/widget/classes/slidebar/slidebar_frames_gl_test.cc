// The slide bar drawn on llvmpipe and read back as PNG frames: the bar
// fill runs from the bar's left end to the slider at each value.
#include <gtest/gtest.h>

#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/widget/classes/slidebar/slidebar.h"
#include "tests/framework/widget/classes/page/page_gl_fixture.h"

namespace qel::widget {
namespace {

using testing::Px;
using testing::Py;
const uint32_t kClear = testing::kFrameClear;
const uint32_t kRed = testing::kFrameRed;
const uint32_t kGreen = testing::kFrameGreen;
const uint32_t kBlue = testing::kFrameBlue;

class SlidebarFramesGlTest : public testing::PageGlFixture {
 protected:
  SlidebarFramesGlTest() : PageGlFixture("qrt_slidebar_frames") {}
};

TEST_F(SlidebarFramesGlTest, TheBarFillEndsAtTheSlider) {
  Start(1);
  // A bar 400 x 20: blue base, green fill, a red slider 10 wide.
  auto* bar = NewForTest<Slidebar>(page, 0);
  ASSERT_EQ(0, bar->SetSize(Vector4(400, 20, 0, 0)));
  ASSERT_EQ(0, bar->SetPartSize(Vector4(10, 30, 0, 0), kSlidebarPartSlider));
  ASSERT_EQ(0, bar->SetPartColor(Vector4(0, 0, 1, 1), kSlidebarPartBase));
  ASSERT_EQ(0, bar->SetPartColor(Vector4(0, 1, 0, 1), kSlidebarPartBar));
  ASSERT_EQ(0, bar->SetPartColor(Vector4(1, 0, 0, 1), kSlidebarPartSlider));
  for (int32_t value : {25, 50, 90}) {
    SCOPED_TRACE(value);
    (void)bar->SetValue(value, false);
    const qel::test::PngPixels png = Show();
    ASSERT_TRUE(png.ok);
    const float at = -200.0f + 4.0f * static_cast<float>(value);  // the slider's centre
    EXPECT_TRUE(qel::test::Near(kGreen, png.At(Px(-197), Py(0))));
    EXPECT_TRUE(qel::test::Near(kGreen, png.At(Px(at - 8), Py(0))));
    EXPECT_TRUE(qel::test::Near(kRed, png.At(Px(at), Py(12))));
    EXPECT_TRUE(qel::test::Near(kBlue, png.At(Px(at + 8), Py(0))));
    EXPECT_TRUE(qel::test::Near(kBlue, png.At(Px(197), Py(0))));
    EXPECT_TRUE(qel::test::Near(kClear, png.At(Px(at + 8), Py(13))));
  }
}

}  // namespace
}  // namespace qel::widget
