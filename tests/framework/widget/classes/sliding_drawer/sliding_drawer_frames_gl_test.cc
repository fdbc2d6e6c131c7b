// The sliding drawer drawn on llvmpipe and read back as a PNG frame: the
// content thrown past the drawer's end is drawn clamped into range.
#include <gtest/gtest.h>

#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/widget/classes/plane/plane.h"
#include "framework/widget/classes/scroll_view_base/scroll_view_parent.h"
#include "framework/widget/classes/sliding_drawer/sliding_drawer.h"
#include "tests/framework/widget/classes/page/page_gl_fixture.h"

namespace qel::widget {
namespace {

using testing::Px;
using testing::Py;
const uint32_t kGreen = testing::kFrameGreen;

class SlidingDrawerFramesGlTest : public testing::PageGlFixture {
 protected:
  SlidingDrawerFramesGlTest() : PageGlFixture("qrt_drawer_frames") {}
};

TEST_F(SlidingDrawerFramesGlTest, ThrownContentIsDrawnClampedIntoRange) {
  Start(1);
  auto* drawer = NewForTest<SlidingDrawer>(page, 0);
  ASSERT_EQ(0, drawer->SetSize(Vector4(400, 300, 0, 0)));
  auto* content = NewForTest<Plane>(drawer->content_parent_, 0);
  ASSERT_EQ(0, content->SetSize(Vector4(100, 100, 0, 0)));
  ASSERT_EQ(0, content->SetColor(Vector4(0, 1, 0, 1)));
  (void)Show();
  ASSERT_EQ(0, drawer->content_parent_->SetPosition(Vector4(260, 0, 0, 0)));
  drawer->OnFrame();
  drawer->OnFrame();  // at rest: the next layout clamps
  const qel::test::PngPixels png = Show();
  ASSERT_TRUE(png.ok);
  EXPECT_FLOAT_EQ(150.0f, drawer->content_parent_->position_.x);
  EXPECT_TRUE(qel::test::Near(kGreen, png.At(Px(105), Py(0))));
  EXPECT_TRUE(qel::test::Near(kGreen, png.At(Px(195), Py(45))));
  EXPECT_FALSE(qel::test::Near(kGreen, png.At(Px(205), Py(0))));
  EXPECT_FALSE(qel::test::Near(kGreen, png.At(Px(95), Py(0))));
}

}  // namespace
}  // namespace qel::widget
