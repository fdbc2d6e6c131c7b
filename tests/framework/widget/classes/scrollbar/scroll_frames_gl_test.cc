// Scroll bars and scroll views drawn on llvmpipe and read back as PNG
// frames: the slider's rectangle where the bar's formulas put it, the jet
// tail stretched beyond it, the rows of a scrolled view and the edge of a
// view pulled past its end.
#include <gtest/gtest.h>

#include <string>

#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/widget/classes/camera/camera.h"
#include "framework/widget/classes/scroll_view/scroll_view.h"
#include "framework/widget/classes/scroll_view_base/scroll_view_parent.h"
#include "framework/widget/classes/scrollbar/scrollbar.h"
#include "tests/framework/widget/classes/page/page_gl_fixture.h"

namespace qel::widget {
namespace {

using testing::Px;
using testing::Py;
const uint32_t kClear = testing::kFrameClear;
const uint32_t kRed = testing::kFrameRed;
const uint32_t kGreen = testing::kFrameGreen;
const uint32_t kBlue = testing::kFrameBlue;

// The camera's view is 960 x 544 units on the 960 x 544 frame.
class ScrollFramesGlTest : public testing::PageGlFixture {
 protected:
  ScrollFramesGlTest() : PageGlFixture("qrt_scroll_frames") {}

  // A vertical bar 20 x 400 at the page's centre: a blue track and a red
  // slider over content 400 with view 100.
  Scrollbar* Bar() {
    auto* bar = NewForTest<Scrollbar>(page, 0);
    EXPECT_EQ(0, bar->SetSize(Vector4(20, 400, 0, 0)));
    EXPECT_EQ(0, bar->SetContentLength(400.0f));
    EXPECT_EQ(0, bar->SetViewLength(100.0f));
    EXPECT_EQ(0, bar->SetPartColor(Vector4(0, 0, 1, 1), kBarPartTrack));
    EXPECT_EQ(0, bar->SetPartColor(Vector4(1, 0, 0, 1), kBarPartSlider));
    return bar;
  }
};

TEST_F(ScrollFramesGlTest, TheSliderIsDrawnWhereItsPositionPutsIt) {
  Start(1);
  Scrollbar* bar = Bar();
  struct Case {
    float position;
    float top;  // the slider's top edge: 200 - position
  };
  for (const Case c : {Case{0, 200}, Case{100, 100}, Case{300, -100}}) {
    SCOPED_TRACE(c.position);
    ASSERT_EQ(0, bar->SetScrollPosition(c.position, false));
    const qel::test::PngPixels png = Show();
    ASSERT_TRUE(png.ok);
    const float bottom = c.top - 100.0f;
    EXPECT_TRUE(qel::test::Near(kRed, png.At(Px(0), Py(c.top - 3))));
    EXPECT_TRUE(qel::test::Near(kRed, png.At(Px(-7), Py(bottom + 3))));
    EXPECT_TRUE(qel::test::Near(kRed, png.At(Px(7), Py((c.top + bottom) / 2))));
    if (c.top < 198) {
      EXPECT_TRUE(qel::test::Near(kBlue, png.At(Px(0), Py(c.top + 3))));
    }
    if (bottom > -198) {
      EXPECT_TRUE(qel::test::Near(kBlue, png.At(Px(0), Py(bottom - 3))));
    }
    EXPECT_TRUE(qel::test::Near(kClear, png.At(Px(-13), Py((c.top + bottom) / 2))));
    EXPECT_TRUE(qel::test::Near(kClear, png.At(Px(13), Py((c.top + bottom) / 2))));
  }
}

TEST_F(ScrollFramesGlTest, TheJetTailStretchesBelowTheSliderUpToTheBarsEnd) {
  Start(1);
  Scrollbar* bar = Bar();
  bar->CreateJetTail();
  ASSERT_EQ(0, bar->SetPartColor(Vector4(0, 1, 0, 1), kBarPartJetTail));
  bar->SetJetTailEnabled(true);
  ASSERT_EQ(0, bar->SetScrollPosition(100, false));  // slider from 100 down to 0
  bar->SetJetTailLength(80.0f);
  qel::test::PngPixels png = Show();
  ASSERT_TRUE(png.ok);
  // The tail covers the slider and 80 units below it.
  EXPECT_TRUE(qel::test::Near(kGreen, png.At(Px(0), Py(97))));
  EXPECT_TRUE(qel::test::Near(kGreen, png.At(Px(0), Py(-77))));
  EXPECT_TRUE(qel::test::Near(kBlue, png.At(Px(0), Py(-83))));
  EXPECT_TRUE(qel::test::Near(kBlue, png.At(Px(0), Py(103))));
  // A tail longer than the space below stops at the bar's end.
  bar->SetJetTailLength(500.0f);
  png = Show();
  ASSERT_TRUE(png.ok);
  EXPECT_TRUE(qel::test::Near(kGreen, png.At(Px(0), Py(-197))));
  EXPECT_TRUE(qel::test::Near(kClear, png.At(Px(0), Py(-203))));
  // Upwards: as far as the space above the slider.
  bar->SetJetTailLength(-60.0f);
  png = Show();
  ASSERT_TRUE(png.ok);
  EXPECT_TRUE(qel::test::Near(kGreen, png.At(Px(0), Py(157))));
  EXPECT_TRUE(qel::test::Near(kBlue, png.At(Px(0), Py(163))));
  EXPECT_TRUE(qel::test::Near(kBlue, png.At(Px(0), Py(-3))));
  // Switched off the slider shows again.
  bar->SetJetTailEnabled(false);
  png = Show();
  ASSERT_TRUE(png.ok);
  EXPECT_TRUE(qel::test::Near(kRed, png.At(Px(0), Py(50))));
  EXPECT_TRUE(qel::test::Near(kBlue, png.At(Px(0), Py(157))));
}

// A view 400 x 300 at the page's centre over ten rows 100 high, red, green
// and blue in turn from the top.
class ScrollViewFramesGlTest : public ScrollFramesGlTest {
 protected:
  ScrollView* Column() {
    auto* view = NewForTest<ScrollView>(page, 0);
    EXPECT_EQ(0, view->SetSize(Vector4(400, 300, 10, 0)));
    const Vector4 colours[3] = {Vector4(1, 0, 0, 1), Vector4(0, 1, 0, 1), Vector4(0, 0, 1, 1)};
    for (int i = 0; i < 10; ++i) {
      Plane* row = AddPlane(view->GetChildContainer(), 400, 100, colours[i % 3]);
      EXPECT_EQ(0, row->SetPosition(Vector4(0, 100 - 100.0f * i, 0, 0)));
    }
    view->UpdateViewBox();
    return view;
  }
};

TEST_F(ScrollViewFramesGlTest, ScrolledRowsMoveUpWithTheContent) {
  Start(1);
  ScrollView* view = Column();
  qel::test::PngPixels png = Show();
  ASSERT_TRUE(png.ok);
  // Rows 0, 1, 2 fill the view: red at the top, blue at the bottom.
  EXPECT_TRUE(qel::test::Near(kRed, png.At(Px(0), Py(140))));
  EXPECT_TRUE(qel::test::Near(kGreen, png.At(Px(0), Py(0))));
  EXPECT_TRUE(qel::test::Near(kBlue, png.At(Px(0), Py(-140))));
  // Scrolled by 150: row 1 (green) is half gone at the top, row 4 (green)
  // half in at the bottom.
  view->SetContentPosition(Vector2(0, 150), nullptr);
  png = Show();
  ASSERT_TRUE(png.ok);
  EXPECT_TRUE(qel::test::Near(kGreen, png.At(Px(0), Py(145))));
  EXPECT_TRUE(qel::test::Near(kBlue, png.At(Px(0), Py(95))));
  EXPECT_TRUE(qel::test::Near(kRed, png.At(Px(0), Py(-5))));
  EXPECT_TRUE(qel::test::Near(kGreen, png.At(Px(0), Py(-145))));
}

// The length of the run of `colour` in the frame's middle column that
// contains pixel row y.
int RunLength(const qel::test::PngPixels& png, uint32_t y, uint32_t colour) {
  if (!qel::test::Near(colour, png.At(480, y))) return 0;
  uint32_t top = y;
  uint32_t bottom = y;
  while (top > 0 && qel::test::Near(colour, png.At(480, top - 1))) --top;
  while (bottom + 1 < png.height && qel::test::Near(colour, png.At(480, bottom + 1))) ++bottom;
  return static_cast<int>(bottom - top + 1);
}

TEST_F(ScrollViewFramesGlTest, APullPastTheTopStretchesTheRowsFromTheViewsTopEdge) {
  Start(1);
  ScrollView* view = Column();
  qel::test::PngPixels png = Show();
  ASSERT_TRUE(png.ok);
  EXPECT_EQ(100, RunLength(png, Py(0), kGreen));
  // 100 past the top end, and the first frames of its spring back.
  view->SetContentPosition(Vector2(0, -100), nullptr);
  png = Show();
  ASSERT_TRUE(png.ok);
  Vector4 offset;
  Vector4 scale;
  view->ComputeOverscrollStretch(&offset, &scale);
  ASSERT_GT(scale.y, 1.03f);
  // Every row is drawn `scale` times as high, and the stretched content's
  // top edge stays at the view's top edge (150).
  EXPECT_TRUE(qel::test::Near(kRed, png.At(Px(0), Py(148))));
  EXPECT_TRUE(qel::test::Near(kClear, png.At(Px(0), Py(153))));
  EXPECT_NEAR(100.0f * scale.y, static_cast<float>(RunLength(png, Py(148), kRed)), 1.5f);
  const uint32_t green_top = Py(150.0f - 100.0f * scale.y) + 2;
  EXPECT_NEAR(100.0f * scale.y, static_cast<float>(RunLength(png, green_top, kGreen)), 1.5f);
}

// The view clips its rows through the camera's region clip, which is
// snapped outward to the 32-pixel grid: on the 544-high frame (17 cells,
// grid lines half a cell off the centre) the view's 300 rows become 352,
// 26 above and 26 below. Only clip mode 1 adds the exact scissor.
TEST_F(ScrollViewFramesGlTest, RowsShowUpToTheGridOfTheRegionClipOrExactlyWithTheScissor) {
  struct Case {
    uint16_t clip_mode;
    uint32_t first_row;
    uint32_t last_row;
    // The scissor's far edge may take the next pixel row with it.
    int edge;
  };
  const Case cases[] = {{0, Py(176), Py(-176) - 1, 0}, {1, Py(150), Py(-150) - 1, 1}};
  Start(1);
  ScrollView* view = Column();
  view->SetContentPosition(Vector2(0, 250), nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clip_mode);
    view->draw_flags_ =
        static_cast<uint16_t>((view->draw_flags_ & ~kDrawFlagClipModeMask) | c.clip_mode);
    qel::test::PngPixels png = Show();
    ASSERT_TRUE(png.ok);
    int top = -1;
    int bottom = -1;
    for (uint32_t y = 0; y < png.height; ++y) {
      if (qel::test::Near(kClear, png.At(Px(0), y))) continue;
      if (top < 0) top = static_cast<int>(y);
      bottom = static_cast<int>(y);
    }
    EXPECT_EQ(static_cast<int>(c.first_row), top);
    EXPECT_NEAR(static_cast<int>(c.last_row), bottom, c.edge);
  }
}

}  // namespace
}  // namespace qel::widget
