#include "framework/widget/classes/scrollbar/scrollbar.h"

#include <gtest/gtest.h>

#include "tests/framework/widget/widget_test_support.h"

namespace qel::widget {
namespace {

class ScrollbarTest : public testing::PageTest {
 protected:
  Scrollbar* Bar(int32_t type, float w, float h) {
    auto* bar = new Scrollbar(page, 0);
    EXPECT_EQ(0, bar->SetScrollType(type));
    EXPECT_EQ(0, bar->SetSize(Vector4(w, h, 0, 0)));
    return bar;
  }
  static float SliderTop(Scrollbar* bar) {
    return bar->slider()->position_.y + bar->slider()->size_.y * 0.5f;
  }
  static float SliderBottom(Scrollbar* bar) {
    return bar->slider()->position_.y - bar->slider()->size_.y * 0.5f;
  }
};

TEST_F(ScrollbarTest, TheSliderShowsTheVisibleShareAndTheOffset) {
  struct Case {
    const char* name;
    float content, view, position;
    float min_size;
    float slider, top, bottom;  // slider length; edges within the 200-high bar
    float stored_position;
  };
  const Case kCases[] = {
      {"a third visible at the start", 300, 100, 0, 0, 66.6667f, 100, 33.3333f, 0},
      {"at the end", 300, 100, 200, 0, 66.6667f, -33.3333f, -100, 200},
      {"a view longer than the content fills the bar", 100, 300, 0, 0, 200, 100, -100, 0},
      {"a negative position becomes 0", 300, 100, -10, 0, 66.6667f, 100, 33.3333f, 0},
      {"past the end becomes the end", 300, 100, 900, 0, 66.6667f, -33.3333f, -100, 200},
      {"the minimum length holds the end", 1000, 100, 900, 40, 40, -60, -100, 900},
      {"the minimum never passes half the bar", 1000, 100, 0, 150, 100, 100, 0, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Scrollbar* bar = Bar(0, 8, 200);
    ASSERT_EQ(0, bar->SetMinSize(c.min_size));
    ASSERT_EQ(0, bar->SetContentLength(c.content));
    ASSERT_EQ(0, bar->SetViewLength(c.view));
    ASSERT_EQ(0, bar->SetScrollPosition(c.position, false));
    EXPECT_NEAR(c.slider, bar->slider()->size_.y, 1e-3f);
    EXPECT_NEAR(c.top, SliderTop(bar), 1e-3f);
    EXPECT_NEAR(c.bottom, SliderBottom(bar), 1e-3f);
    EXPECT_FLOAT_EQ(c.stored_position, bar->GetScrollPosition());
    EXPECT_FLOAT_EQ(8.0f, bar->slider()->size_.x);  // as wide as the bar
    bar->Destroy();
  }
}

TEST_F(ScrollbarTest, TheMinimumLengthStretchesTheEffectiveLength) {
  Scrollbar* bar = Bar(0, 8, 200);
  ASSERT_EQ(0, bar->SetMinSize(40));
  ASSERT_EQ(0, bar->SetContentLength(1000));
  ASSERT_EQ(0, bar->SetViewLength(100));
  ASSERT_EQ(0, bar->SetScrollPosition(900, false));
  EXPECT_NEAR(1125.0f, bar->effective_length(), 1e-3f);
  EXPECT_NEAR(0.8f, bar->position_ratio(), 1e-5f);
  // A bar shorter than 1 ignores the minimum.
  Scrollbar* tiny = Bar(0, 8, 0.5f);
  ASSERT_EQ(0, tiny->SetMinSize(40));
  ASSERT_EQ(0, tiny->SetContentLength(1000));
  EXPECT_FLOAT_EQ(1000.0f, tiny->effective_length());
}

TEST_F(ScrollbarTest, AHorizontalBarRunsLeftToRight) {
  Scrollbar* bar = Bar(1, 200, 8);
  ASSERT_EQ(0, bar->SetContentLength(400));
  ASSERT_EQ(0, bar->SetViewLength(100));
  ASSERT_EQ(0, bar->SetScrollPosition(0, false));
  EXPECT_NEAR(50.0f, bar->slider()->size_.x, 1e-4f);
  EXPECT_NEAR(-75.0f, bar->slider()->position_.x, 1e-4f);  // left edge at -100
  EXPECT_FLOAT_EQ(8.0f, bar->slider()->size_.y);
}

TEST_F(ScrollbarTest, OutOfRangeArgumentsChangeNothing) {
  Scrollbar* bar = Bar(0, 8, 200);
  EXPECT_EQ(kBarArgumentOutOfRange, bar->SetScrollType(2));
  EXPECT_EQ(0, bar->scroll_type());
  EXPECT_EQ(kBarArgumentOutOfRange, bar->SetContentLength(0));
  EXPECT_EQ(kBarArgumentOutOfRange, bar->SetViewLength(-1));
  EXPECT_EQ(kBarArgumentOutOfRange, bar->SetAnimation(0, 3));
  EXPECT_FLOAT_EQ(100.0f, bar->content_length());
  EXPECT_EQ(-1, bar->SetPartColor(Vector4(1, 0, 0, 1), 9));
}

TEST_F(ScrollbarTest, TheBarsColourRecoloursTheSlider) {
  Scrollbar* bar = Bar(0, 8, 200);
  (void)bar->SetColor(Vector4(1, 0, 0, 1));
  Vector4 slider;
  ASSERT_EQ(0, bar->GetPartColor(&slider, kBarPartSlider));
  EXPECT_NEAR(1.0f, slider.x, 1e-6f);
  EXPECT_NEAR(0.0f, slider.y, 1e-6f);
  EXPECT_EQ(1, bar->IsKindOf(kScrollbarTypeName));
  EXPECT_EQ(1, bar->slider()->IsKindOf(kPlaneTypeName));
}

}  // namespace
}  // namespace qel::widget
