// A text inside a scroll view lays out whole and shows only the window the
// view shows: its visible size is the view's and its visible position moves
// with the view's scroll position.
#include <gtest/gtest.h>

#include <cmath>

#include "framework/drawobj/text/text_obj.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/widget/classes/scroll_view/scroll_view.h"
#include "framework/widget/web/text/text.h"
#include "tests/framework/widget/web/text/text_test_support.h"

namespace qel::widget {
namespace {

class TextScrollViewTest : public testing::TextPageTest {};

TEST_F(TextScrollViewTest, TheVisibleWindowFollowsTheView) {
  auto* view = NewForTest<ScrollView>(page, 0);
  ASSERT_EQ(0, view->SetSize(Vector4(200.0f, 100.0f, 10.0f, 0.0f)));
  auto* text = NewForTest<Text>(view->GetChildContainer(), 0);
  ASSERT_EQ(0, text->SetSize(Vector4(200.0f, 400.0f, 0.0f, 0.0f)));
  ASSERT_EQ(0, text->SetAttributeFlag(13, true));
  ASSERT_EQ(0, text->SetString(u"a\nb\nc\nd\ne\nf\ng\nh\ni\nj\nk\nl\nm\nn\no\np\nq\nr\ns\nt"));
  text->AttachScrollView(view);
  view->UpdateViewBox();
  UntilReady(text);
  Frames(2);
  Vector2 visible_size;
  ASSERT_EQ(0, text->GetVectorAttribute(TextLayout::kVisibleSize, &visible_size));
  EXPECT_FLOAT_EQ(200.0f, visible_size.x);
  EXPECT_FLOAT_EQ(100.0f, visible_size.y);
  const Vector2 before = Visible(text);
  view->ScrollTo(view->GetScrollPositionRaw() + Vector2(0.0f, -120.0f), nullptr);
  Frames(2);
  const Vector2 after = Visible(text);
  EXPECT_FLOAT_EQ(before.x, after.x);
  EXPECT_NEAR(120.0f, std::fabs(after.y - before.y), 0.01f);
  // The text object stays at its margins' offset (none here).
  EXPECT_FLOAT_EQ(0.0f, text->text_obj()->GetPos().x);
  EXPECT_FLOAT_EQ(0.0f, text->text_obj()->GetPos().y);
}

}  // namespace
}  // namespace qel::widget
