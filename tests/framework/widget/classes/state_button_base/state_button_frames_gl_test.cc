// A check box drawn through a real page and camera on llvmpipe, its image
// a strip of two frames (red over green): frame 0 while unchecked, frame 1
// once checked.
#include <gtest/gtest.h>

#include "framework/graphics/surface/surface_pool.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/widget/classes/check_box/check_box.h"
#include "tests/framework/graphics/test_images.h"
#include "tests/framework/widget/classes/page/page_gl_fixture.h"

namespace qel::widget {
namespace {

const uint32_t kRed = qel::test::Rgba(255, 0, 0, 255);
const uint32_t kGreen = qel::test::Rgba(0, 255, 0, 255);
const uint32_t kClear = qel::test::Rgba(0, 0, 0, 255);

class StateButtonFramesGlTest : public testing::PageGlFixture {
 protected:
  StateButtonFramesGlTest() : PageGlFixture("qrt_state_button_frames") {}

  CheckBox* AddCheckBox() {
    auto* box = NewForTest<CheckBox>(page, 0);
    EXPECT_EQ(0, box->SetSize(Vector4(200.0f, 100.0f, 0.0f, 0.0f)));
    // 8 x 8 texels: the upper half red, the lower half green.
    Surface* strip = qel::test::MakeImage(GetDefaultSurfacePool(), 8, 8, [](int, int y) {
      return y < 4 ? 0xFF0000FFu : 0xFF00FF00u;
    });
    EXPECT_EQ(0, box->SetDrawObjSurface(strip, kStatePartImage, 0));
    (void)strip->Release();
    box->set_frame_time(0.0f);
    box->ShowFrame(false, 0.0f);
    return box;
  }
};

TEST_F(StateButtonFramesGlTest, TheStripShowsFrameZeroThenFrameOneOnceChecked) {
  Start(1);
  CheckBox* box = AddCheckBox();
  qel::test::PngPixels png = Show();
  ASSERT_TRUE(png.ok);
  // The box covers x 380..580 and y 222..322 of the frame.
  for (auto [x, y] : {std::pair{480u, 272u}, {383u, 225u}, {577u, 319u}}) {
    SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
    EXPECT_TRUE(qel::test::Near(kRed, png.At(x, y)));
  }
  EXPECT_TRUE(qel::test::Near(kClear, png.At(376, 272)));
  box->Activate();
  EXPECT_TRUE(box->checked());
  png = Show();
  ASSERT_TRUE(png.ok);
  for (auto [x, y] : {std::pair{480u, 272u}, {383u, 225u}, {577u, 319u}}) {
    SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
    EXPECT_TRUE(qel::test::Near(kGreen, png.At(x, y)));
  }
  EXPECT_TRUE(qel::test::Near(kClear, png.At(584, 272)));
}

}  // namespace
}  // namespace qel::widget
