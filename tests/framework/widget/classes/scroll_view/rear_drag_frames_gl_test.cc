// A drag on the rear panel, played from an input script through the
// framework's frames on a real page and camera, drawn on llvmpipe and read
// back as PNG frames: of two overlapping scroll views the front-most one
// scrolls with the finger, the one behind it stays.
#include <gtest/gtest.h>

#include <string>

#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/runtime/input/input_manager.h"
#include "framework/widget/classes/scroll_view/scroll_view.h"
#include "framework/widget/classes/scroll_view_base/scroll_drag_tracker.h"
#include "platform/input/input_feed.h"
#include "tests/framework/widget/classes/page/page_gl_fixture.h"

namespace qel::widget {
namespace {

using testing::kFrameBlue;
using testing::kFrameGreen;
using testing::kFrameRed;
using testing::Px;
using testing::Py;

class RearDragFramesGlTest : public testing::PageGlFixture {
 protected:
  RearDragFramesGlTest() : PageGlFixture("qrt_rear_drag_frames") {}
  void TearDown() override {
    ScrollDragTracker::Get().ResetForTesting();
    PageGlFixture::TearDown();
  }

  // A w x 300 view at the page's centre over ten rows 100 high, the first
  // at the top, coloured `even` and `odd` in turn.
  ScrollView* Column(float w, const Vector4& even, const Vector4& odd) {
    auto* view = NewForTest<ScrollView>(page, 0);
    EXPECT_EQ(0, view->SetSize(Vector4(w, 300.0f, 10.0f, 0.0f)));
    for (int i = 0; i < 10; ++i) {
      Plane* row = AddPlane(view->GetChildContainer(), w, 100.0f, i % 2 == 0 ? even : odd);
      EXPECT_EQ(0, row->SetPosition(Vector4(0.0f, 100.0f - 100.0f * i, 0.0f, 0.0f)));
    }
    view->UpdateViewBox();
    view->SetRearTouchEnabled(1);
    return view;
  }
};

TEST_F(RearDragFramesGlTest, TheFrontmostViewFollowsTheRearFinger) {
  Start(1);
  ScrollDragTracker::Get().ResetForTesting();
  // The application takes the rear panel's touches.
  ASSERT_EQ(0, InputManager::AddListener(harness_->environment().rear_touch_source_));
  const Vector4 red(1, 0, 0, 1);
  const Vector4 blue(0, 0, 1, 1);
  const Vector4 green(0, 1, 0, 1);
  ScrollView* back = Column(400.0f, red, blue);
  ScrollView* front = Column(200.0f, green, blue);
  qel::test::PngPixels png = Show();
  ASSERT_TRUE(png.ok);
  // Row 0 spans page y 150..50, row 1 50..-50: green over blue in the
  // middle, red over blue at the sides.
  EXPECT_TRUE(qel::test::Near(kFrameGreen, png.At(Px(0), Py(60))));
  EXPECT_TRUE(qel::test::Near(kFrameBlue, png.At(Px(0), Py(40))));
  EXPECT_TRUE(qel::test::Near(kFrameRed, png.At(Px(150), Py(60))));
  // The finger on the back of the console goes up by 100 over 200 ms and
  // stays there.
  std::string error;
  ASSERT_EQ(0, platform::InputFeed::Get().LoadScript("20ms touch back 1:480,300\n"
                                                     "60ms touch back 1:480,280\n"
                                                     "100ms touch back 1:480,250\n"
                                                     "140ms touch back 1:480,230\n"
                                                     "180ms touch back 1:480,210\n"
                                                     "220ms touch back 1:480,200\n"
                                                     "2000ms touch back\n",
                                                     &error))
      << error;
  for (int i = 0; i < 10; ++i) png = Show();  // 500 ms
  ASSERT_TRUE(png.ok);
  const float moved = front->ContentPosition().y;
  EXPECT_GT(moved, 30.0f) << "the front view follows the finger up";
  EXPECT_NEAR(0.0f, back->ContentPosition().y, 1e-3f) << "the view behind it stays";
  // The front rows' boundary went up with the content; the back's did not.
  EXPECT_TRUE(qel::test::Near(kFrameBlue, png.At(Px(0), Py(50.0f + moved - 10.0f))));
  EXPECT_TRUE(qel::test::Near(kFrameGreen, png.At(Px(0), Py(50.0f + moved + 10.0f))));
  EXPECT_TRUE(qel::test::Near(kFrameRed, png.At(Px(150), Py(60))));
  EXPECT_TRUE(qel::test::Near(kFrameBlue, png.At(Px(150), Py(40))));
  (void)InputManager::RemoveListener(harness_->environment().rear_touch_source_);
}

}  // namespace
}  // namespace qel::widget
