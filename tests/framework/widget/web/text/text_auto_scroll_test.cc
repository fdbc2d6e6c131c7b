// Text auto scroll on the virtual frame clock (60 frames a second): the
// pause, scroll, hidden pause and fade-in of a text wider than its box, and
// when the sequence does not start.
#include <gtest/gtest.h>

#include "framework/drawobj/text/text_obj.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/widget/classes/scroll_view/scroll_view.h"
#include "framework/widget/web/text/text.h"
#include "tests/framework/widget/web/text/text_test_support.h"

namespace qel::widget {
namespace {

constexpr char16_t kThirtyCharacters[] = u"abcdefghijklmnopqrstuvwxyz0123";  // 300 wide

class TextAutoScrollTest : public testing::TextPageTest {
 protected:
  void SetUp() override {
    TextPageTest::SetUp();
    text = NewForTest<Text>(page, 0);
    (void)text->SetSize(Vector4(200, 40, 0, 0));
  }
  float Alpha() const { return text->text_obj()->GetColorVector().w; }
  bool Running() { return text->FindAnimation(kTextAutoScrollKey) != nullptr; }
  Text* text = nullptr;
};

TEST_F(TextAutoScrollTest, PausesScrollsHidesAndFadesIn) {
  ASSERT_EQ(0, text->SetAttributeFlag(15, true));  // ellipsis
  ASSERT_EQ(0, text->SetString(kThirtyCharacters));
  text->SetAutoScrollMode(kTextAutoScrollHorizontal);
  UntilReady(text);
  ASSERT_TRUE(Running());
  uint8_t ellipsis = 1;
  ASSERT_EQ(0, text->text_obj()->GetBoolProperty(15, &ellipsis));
  EXPECT_EQ(0, ellipsis);
  EXPECT_EQ(1, text->ellipsis_suspended_);
  // The 2 s pause: 120 frames at position 0.
  Frames(115);
  EXPECT_FLOAT_EQ(0.0f, Visible(text).x);
  // Half way through the 5 s scroll (300 / 60), the text has moved 150.
  Frames(5 + 150);
  EXPECT_NEAR(150.0f, Visible(text).x, 3.0f);
  EXPECT_FLOAT_EQ(0.0f, Visible(text).y);
  // After the scroll it is invisible at its start for 1 s...
  Frames(150 + 30);
  EXPECT_FLOAT_EQ(0.0f, Visible(text).x);
  EXPECT_FLOAT_EQ(0.0f, Alpha());
  // ...then fades in over 1 s.
  Frames(30 + 30);
  EXPECT_NEAR(0.5f, Alpha(), 0.05f);
  Frames(31);
  EXPECT_NEAR(1.0f, Alpha(), 0.02f);
}

TEST_F(TextAutoScrollTest, StoppingRestoresTheTextAndItsEllipsis) {
  ASSERT_EQ(0, text->SetAttributeFlag(15, true));
  ASSERT_EQ(0, text->SetString(kThirtyCharacters));
  text->SetAutoScrollMode(kTextAutoScrollHorizontal);
  UntilReady(text);
  Frames(120 + 100);
  ASSERT_GT(Visible(text).x, 50.0f);
  text->StopAutoScroll();
  EXPECT_FLOAT_EQ(0.0f, Visible(text).x);
  EXPECT_FLOAT_EQ(1.0f, Alpha());
  uint8_t ellipsis = 0;
  ASSERT_EQ(0, text->text_obj()->GetBoolProperty(15, &ellipsis));
  EXPECT_EQ(1, ellipsis);
  EXPECT_EQ(0, text->ellipsis_suspended_);
}

TEST_F(TextAutoScrollTest, ANewStringStartsAgainFromTheFirstPause) {
  ASSERT_EQ(0, text->SetString(kThirtyCharacters));
  text->SetAutoScrollMode(kTextAutoScrollHorizontal);
  UntilReady(text);
  Frames(120 + 100);
  ASSERT_GT(Visible(text).x, 50.0f);
  ASSERT_EQ(0, text->SetString(u"0123456789abcdefghijklmnopqrstuvwxyz"));
  UntilReady(text);
  Frames(100);
  EXPECT_FLOAT_EQ(0.0f, Visible(text).x);
  Frames(40);
  EXPECT_GT(Visible(text).x, 0.0f);
}

TEST_F(TextAutoScrollTest, TextsThatNeedNoScrollNeverStartIt) {
  struct Case {
    const char* name;
    const char16_t* string;
    int32_t mode;
    float speed;
    bool in_scroll_view;
  };
  const Case cases[] = {
      {"a text that fits its box", u"short", kTextAutoScrollHorizontal, 60.0f, false},
      {"mode off", kThirtyCharacters, kTextAutoScrollOff, 60.0f, false},
      {"a vertical mode on one line", kThirtyCharacters, kTextAutoScrollVertical, 60.0f, false},
      {"a speed of 0", kThirtyCharacters, kTextAutoScrollHorizontal, 0.0f, false},
      {"a negative speed", kThirtyCharacters, kTextAutoScrollHorizontal, -5.0f, false},
      {"a text in a scroll view", kThirtyCharacters, kTextAutoScrollHorizontal, 60.0f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Text* t = NewForTest<Text>(page, 0);
    (void)t->SetSize(Vector4(200, 40, 0, 0));
    ASSERT_EQ(0, t->SetAttributeFlag(15, true));
    ScrollView* view = nullptr;
    if (c.in_scroll_view) {
      view = NewForTest<ScrollView>(page, 0);
      t->AttachScrollView(view);
    }
    ASSERT_EQ(0, t->SetString(c.string));
    t->SetAutoScrollSpeed(c.speed);
    t->SetAutoScrollMode(c.mode);
    UntilReady(t);
    Frames(130);
    EXPECT_EQ(nullptr, t->FindAnimation(kTextAutoScrollKey));
    // (In a scroll view the visible position is the view's window.)
    if (!c.in_scroll_view) {
      EXPECT_FLOAT_EQ(0.0f, Visible(t).x);
    }
    // A mode that scrolls switches the ellipsis off even when nothing moves.
    uint8_t ellipsis = 0;
    ASSERT_EQ(0, t->text_obj()->GetBoolProperty(15, &ellipsis));
    const bool suspended = c.mode != kTextAutoScrollOff && !c.in_scroll_view;
    EXPECT_EQ(suspended ? 0 : 1, ellipsis);
    t->Destroy();
    if (view != nullptr) view->Destroy();
    Frames(3);
  }
}

}  // namespace
}  // namespace qel::widget
